/*
 * Routes microphone buffers to one engine at a time, with a single lock guarding the route, the
 * converter and the replay. A feed made for the newer engine yields to its input stream and stores
 * the same buffers, until replayToRecognizer passes the stored ones to a request and sends later
 * ones there too. A feed made for the older engine starts on that request path and holds no
 * replay. After close neither route is left, so append passes nothing on.
 */
#include "dictation/RecognitionFeed.h"

#include "dictation/AudioBufferOps.h"

namespace cantomelle {

namespace {
// A minute of 1,024-frame buffers at 16 kHz, so the replay rarely grows while the tap waits.
constexpr std::size_t kReplayReserve = 1024;
} // namespace

RecognitionFeed::RecognitionFeed(AudioConverterFactory makeConverter) : m_makeConverter(std::move(makeConverter))
{
}

std::shared_ptr<RecognitionFeed> RecognitionFeed::forNewerEngine(const AudioFormat& format,
                                                                       AnalyzerInputStream analyzerInput,
                                                                       AudioConverterFactory makeConverter)
{
    // The constructor is private, so std::make_shared could not reach it.
    std::shared_ptr<RecognitionFeed> feed(new RecognitionFeed(std::move(makeConverter)));
    feed->m_format = format;
    feed->m_analyzerInput = std::move(analyzerInput);
    feed->m_replay.emplace();
    feed->m_replay->reserve(kReplayReserve);
    return feed;
}

std::shared_ptr<RecognitionFeed> RecognitionFeed::forOlderEngine(std::shared_ptr<RecognitionSink> request,
                                                                       AudioConverterFactory makeConverter)
{
    std::shared_ptr<RecognitionFeed> feed(new RecognitionFeed(std::move(makeConverter)));
    feed->m_request = std::move(request);
    return feed;
}

void RecognitionFeed::append(const AudioBuffer& buffer)
{
    std::lock_guard lock(m_lock);
    if (m_analyzerInput && m_format) {
        // The tap reuses its buffer, so the newer engine and the replay get a copy.
        auto passed = buffer.format() == *m_format ? copyAudioBuffer(buffer) : convertLocked(buffer, *m_format);
        // A buffer that could not be converted is skipped, for the engine and the replay alike.
        if (!passed)
            return;
        // Kept before the yield, because the move leaves the pointer empty.
        keepForReplayLocked(passed);
        m_analyzerInput->yield(AnalyzerInput{std::move(passed)});
        return;
    }
    if (!m_request)
        return;
    // Without a preset format the first buffer decides it, and later buffers in another format are
    // converted to match. After a hand-over the newer engine's format still applies, so the
    // request gets one format throughout.
    if (!m_format)
        m_format = buffer.format();
    auto passed = buffer.format() == *m_format ? copyAudioBuffer(buffer) : convertLocked(buffer, *m_format);
    if (passed)
        m_request->append(std::move(passed));
}

void RecognitionFeed::close()
{
    std::shared_ptr<RecognitionSink> request;
    {
        std::lock_guard lock(m_lock);
        m_closed = true;
        if (m_analyzerInput) {
            // The converter may still hold the last frames, so they are drained into both the
            // stream and the replay before the stream finishes; a hand-over after close then has
            // them too.
            if (m_converter && m_format) {
                for (auto& drained : drainAudioConverter(*m_converter, *m_format)) {
                    keepForReplayLocked(drained);
                    m_analyzerInput->yield(AnalyzerInput{std::move(drained)});
                }
            }
            m_analyzerInput->finish();
            m_analyzerInput.reset();
        }
        // Taking the request out under the lock means a second close finds none, and endAudio then
        // runs with the lock released.
        request = std::exchange(m_request, nullptr);
    }
    if (request)
        request->endAudio();
}

bool RecognitionFeed::replayToRecognizer(std::shared_ptr<RecognitionSink> request)
{
    std::unique_lock lock(m_lock);
    if (!m_replay)
        return false;
    auto replay = std::move(*m_replay);
    m_replay.reset();
    m_replayFrames = 0;
    // append looks at the input stream first, so it has to go before buffers can take the request
    // path.
    if (m_analyzerInput) {
        m_analyzerInput->finish();
        m_analyzerInput.reset();
    }
    // The lock is held until the request is stored, so a buffer arriving meanwhile waits in append
    // and lands after the replayed ones.
    for (auto& buffer : replay)
        request->append(std::move(buffer));
    // The microphone has already ended, so no later close would end this request; it is ended here
    // and not stored.
    if (m_closed) {
        lock.unlock();
        request->endAudio();
        return true;
    }
    m_request = std::move(request);
    return true;
}

void RecognitionFeed::dropReplay()
{
    std::lock_guard lock(m_lock);
    m_replay.reset();
}

std::int64_t RecognitionFeed::replayFrames() const
{
    std::lock_guard lock(m_lock);
    return m_replayFrames;
}

bool RecognitionFeed::holdsReplay() const
{
    std::lock_guard lock(m_lock);
    return m_replay.has_value();
}

std::vector<AudioBufferPtr> RecognitionFeed::replayBuffers() const
{
    std::lock_guard lock(m_lock);
    return m_replay.value_or(std::vector<AudioBufferPtr> {});
}

std::shared_ptr<AudioBuffer> RecognitionFeed::convertLocked(const AudioBuffer& buffer, const AudioFormat& target)
{
    // The converter is kept between buffers and made anew only when the input or output format
    // changes.
    if (!m_converter || !(m_converter->inputFormat() == buffer.format()) || !(m_converter->outputFormat() == target))
        m_converter = m_makeConverter(buffer.format(), target);
    if (!m_converter)
        return nullptr;
    return convertAudioBuffer(buffer, *m_converter);
}

void RecognitionFeed::keepForReplayLocked(const std::shared_ptr<AudioBuffer>& buffer)
{
    if (!m_replay)
        return;
    m_replayFrames += buffer->frameLength();
    // Past the limit the whole replay goes, not its oldest part, so a held replay still reaches
    // back to the first buffer. At 16 kHz the limit is 960,000 frames: 937 buffers of 1,024 make
    // 959,488 and stay, the 938th drops them all.
    if (double(m_replayFrames) > buffer->format().sampleRate * replaySeconds) {
        m_replay.reset();
        return;
    }
    m_replay->push_back(buffer);
}

} // namespace cantomelle
