/*
 * Turns input buffers into timed output for the stream, one segment at a time, where a segment is
 * a run of input without a real gap. accept() checks, convertLocked() runs the converter, and
 * yieldLocked() stamps and queues the result. Failures after construction go through fail(), which
 * ends the stream and keeps the failure for later calls. The helpers ending in Locked, and fail(),
 * expect m_lock to be held.
 */
#include "notecapture/NoteAudioRelay.h"

#include "runtime/CancelToken.h"

#include <algorithm>
#include <cmath>

namespace cantomelle {

namespace {

// Times are sums of doubles: a gap of exactly the slack must not fall just outside it.
constexpr double kTimeTolerance = 1e-9;

bool isWholeRateWithin(double rate, double lowest, double highest)
{
    return std::isfinite(rate) && rate >= lowest && rate <= highest && rate == std::floor(rate);
}

} // namespace

NoteAudioRelay::NoteAudioRelay(const AudioFormat& output, double startTime, double backlogSeconds,
                               AudioConverterFactory makeConverter)
    : m_outputFormat(output), m_makeConverter(std::move(makeConverter)), m_startTime(startTime)
{
    const bool usable = output.channels == 1 && output.sampleType == AudioSampleType::int16
        && isWholeRateWithin(output.sampleRate, 1000, 192000) && std::isfinite(startTime) && startTime >= 0
        && std::isfinite(backlogSeconds) && backlogSeconds > 0 && backlogSeconds <= largestBacklogSeconds;
    if (!usable)
        throw Error(Failure::unsupportedFormat);
    // At 16,000 Hz and 30 seconds this is 480,000 frames; a fraction rounds up.
    m_backlogLimit = std::int64_t(std::ceil(backlogSeconds * output.sampleRate));
}

std::optional<NoteAudioRelay::Failure> NoteAudioRelay::accept(const AudioBuffer& buffer, double time)
{
    std::lock_guard guard(m_lock);
    if (!m_active)
        return m_storedFailure;
    if (buffer.frameLength() > largestBuffer)
        return fail(Failure::oversizedBuffer);
    // An empty buffer passes without fixing the input format or moving the time line.
    if (buffer.frameLength() == 0)
        return std::nullopt;
    const AudioFormat& format = buffer.format();
    if (!m_inputFormat) {
        if (!std::isfinite(format.sampleRate) || format.sampleRate < 1000 || format.sampleRate > 192000
            || format.channels < 1 || format.channels > 8)
            return fail(Failure::unsupportedFormat);
        // The first buffer with frames fixes the input format; a later one that differs ends the
        // relay with formatChanged.
        m_converter = m_makeConverter(format, m_outputFormat);
        if (!m_converter)
            return fail(Failure::unsupportedFormat);
        m_inputFormat = format;
    }
    if (!(format == *m_inputFormat))
        return fail(Failure::formatChanged);
    if (!std::isfinite(time) || time < 0)
        return fail(Failure::invalidTimestamp);
    if (m_receivedInput) {
        // After 48,000 frames at 48,000 Hz from time 0 the next buffer is due at 1.0. A time of
        // 1.03 stays in the segment, 1.2 opens a new one and 0.9 fails.
        const double expected = m_startTime + double(m_inputFrames) / format.sampleRate;
        const double gap = time - expected;
        if (gap < -sameSegmentSlack - kTimeTolerance)
            return fail(Failure::invalidTimestamp);
        if (gap > sameSegmentSlack + kTimeTolerance) {
            // Empties the old converter while m_startTime and the counts still describe the old
            // segment, so its tail gets the right times.
            if (auto failed = convertLocked(nullptr))
                return failed;
            if (!m_active)
                return std::nullopt;
            m_converter = m_makeConverter(format, m_outputFormat);
            m_startTime = time;
            m_inputFrames = 0;
            m_outputFrames = 0;
        }
    } else {
        m_startTime = time;
    }
    m_receivedInput = true;
    m_inputFrames += buffer.frameLength();
    return convertLocked(&buffer);
}

std::optional<NoteAudioRelay::Failure> NoteAudioRelay::finish()
{
    std::lock_guard guard(m_lock);
    if (!m_active)
        return m_storedFailure;
    // Without input there is no converter, and convertLocked() would report that as a conversion
    // failure.
    if (m_receivedInput) {
        if (auto failed = convertLocked(nullptr))
            return failed;
        if (!m_active)
            return std::nullopt;
    }
    endLocked();
    m_stream.finish();
    return std::nullopt;
}

// Leaves m_storedFailure empty, so later accept() and finish() calls report nothing.
void NoteAudioRelay::cancel()
{
    std::lock_guard guard(m_lock);
    if (!m_active)
        return;
    endLocked();
    m_stream.finish(std::make_exception_ptr(Cancelled{}));
}

void NoteAudioRelay::endLocked()
{
    m_active = false;
    m_converter.reset();
}

std::optional<NoteAudioRelay::Failure> NoteAudioRelay::fail(Failure failure)
{
    m_storedFailure = failure;
    endLocked();
    m_stream.finish(std::make_exception_ptr(Error(failure)));
    return failure;
}

std::optional<NoteAudioRelay::Failure> NoteAudioRelay::convertLocked(const AudioBuffer* buffer)
{
    if (!m_converter || !m_inputFormat)
        return fail(Failure::conversion);
    const double ratio = m_outputFormat.sampleRate / m_inputFormat->sampleRate;
    const double inFrames = buffer ? double(buffer->frameLength()) : 0;
    // Bounds the loop: 32,768 frames from 48,000 to 16,000 Hz make about 10,923, which is 3 output
    // buffers rounded up, so 7 passes. A drain gets 4. A converter that still has data after that
    // is treated as failed.
    const int passes = int(std::ceil(inFrames * ratio / outputBufferFrames)) + 4;
    // Later passes take what the converter still holds, without new input.
    const AudioBuffer none(*m_inputFormat, 1);
    for (int pass = 0; pass < passes; ++pass) {
        auto output = AudioBuffer::make(m_outputFormat, outputBufferFrames);
        if (!output)
            return fail(Failure::conversion);
        const AudioConverter::Status status = !buffer ? m_converter->drain(*output)
            : pass == 0                                 ? m_converter->convert(*buffer, *output)
                                                        : m_converter->convert(none, *output);
        if (status == AudioConverter::Status::error)
            return fail(Failure::conversion);
        if (!buffer) {
            // The segment never gives more than its proportional length.
            const auto most = std::llround(double(m_inputFrames) * ratio) - m_outputFrames;
            // With 48,000 frames in, 16,000 are due at one third of the rate; if 15,900 went out
            // before, at most 100 are kept. A negative remainder clamps to 0 and nothing is
            // yielded.
            output->setFrameLength(std::uint32_t(std::clamp<std::int64_t>(most, 0, output->frameLength())));
        }
        if (output->frameLength() > 0) {
            if (auto failed = yieldLocked(std::move(output)))
                return failed;
            if (!m_active)
                return std::nullopt;
        }
        if (status != AudioConverter::Status::haveData)
            return std::nullopt;
    }
    return fail(Failure::conversion);
}

std::optional<NoteAudioRelay::Failure> NoteAudioRelay::yieldLocked(std::shared_ptr<AudioBuffer> output)
{
    const std::int64_t frames = output->frameLength();
    // Reaching the limit exactly is allowed; one frame more ends the relay instead of blocking the
    // caller.
    if (m_backlog.frames() + frames > m_backlogLimit)
        return fail(Failure::overflow);
    // Computed from the frame count, not by adding durations, so rounding does not build up: 8,000
    // frames after 2.0 at 16,000 Hz, the next buffer starts at 2.5.
    const double start = m_startTime + double(m_outputFrames) / m_outputFormat.sampleRate;
    if (!m_stream.yield(AnalyzerInput{m_backlog.counted(std::move(output)), start})) {
        // The reader ended the stream: the relay stops without a failure.
        endLocked();
        return std::nullopt;
    }
    m_outputFrames += frames;
    return std::nullopt;
}

} // namespace cantomelle
