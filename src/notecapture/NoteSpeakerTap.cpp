/*
 * Brings audio buffers to 16 kHz mono float and feeds them to the speaker features under one lock,
 * then turns the features' answer into labels. append does the conversion; feedFile reads a file
 * in chunks, mixes each to one channel and goes through append as well. A failed conversion sets a
 * lasting flag, after which append ignores audio and speakerLabels gives nothing.
 */
#include "notecapture/NoteSpeakerTap.h"

#include <algorithm>
#include <cmath>

namespace cantomelle {

namespace {

// Float samples reachable per channel: not interleaved, or one channel.
bool hasFloatChannels(const AudioBuffer& buffer)
{
    const AudioFormat& format = buffer.format();
    if (format.sampleType != AudioSampleType::float32 || (format.interleaved && format.channels > 1))
        return false;
    for (int c = 0; c < buffer.bufferCount(); ++c)
        if (!buffer.data(c))
            return false;
    return true;
}

// A buffer whose samples cannot be reached as float channels counts as silent.
float peakOf(const AudioBuffer& buffer)
{
    if (!hasFloatChannels(buffer))
        return 0;
    float peak = 0;
    for (int c = 0; c < buffer.bufferCount(); ++c) {
        const float* samples = buffer.samples<float>(c);
        for (std::uint32_t i = 0; i < buffer.frameLength(); ++i)
            peak = std::max(peak, std::abs(samples[i]));
    }
    return std::min(peak, 1.0f);
}

} // namespace

bool mixToMono(const AudioBuffer& input, AudioBuffer& mono)
{
    if (!hasFloatChannels(input) || !hasFloatChannels(mono) || input.format().channels < 1
        || mono.frameCapacity() < input.frameLength())
        return false;
    const int channels = input.format().channels;
    float* out = mono.samples<float>(0);
    for (std::uint32_t i = 0; i < input.frameLength(); ++i) {
        float sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += input.samples<float>(c)[i];
        out[i] = sum / float(channels);
    }
    mono.setFrameLength(input.frameLength());
    return true;
}

NoteSpeakerTap::NoteSpeakerTap(AudioConverterFactory makeConverter) : m_makeConverter(std::move(makeConverter)) {}

void NoteSpeakerTap::append(const AudioBuffer& buffer, double time)
{
    std::lock_guard guard(m_lock);
    if (m_failed || buffer.frameLength() == 0 || !std::isfinite(time))
        return;
    // The converter is kept while the format stays the same and replaced when it changes.
    if (!m_converterInput || !(buffer.format() == *m_converterInput)) {
        m_converter = m_makeConverter(buffer.format(), m_output);
        m_converterInput = buffer.format();
    }
    // Output frames rounded up, plus 64 spare: 4800 frames at 48 kHz need 1600, so 1664 are
    // allocated.
    const auto capacity = std::uint32_t(std::ceil(buffer.frameLength() * NoteSpeakerFeatures::sampleRate
                                                  / buffer.format().sampleRate)) + 64;
    auto converted = AudioBuffer::make(m_output, capacity);
    if (!m_converter || !converted || m_converter->convert(buffer, *converted) == AudioConverter::Status::error
        || !converted->data(0)) {
        m_failed = true;
        return;
    }
    m_features.appendSamples(converted->samples<float>(0), converted->frameLength(), time);
}

std::optional<float> NoteSpeakerTap::feedFile(const AudioFileOpener& open, const QString& path, const CancelToken& token)
{
    std::unique_ptr<AudioFileReader> reader;
    try {
        reader = open(path, std::nullopt, token);
    } catch (const AudioFileReadError&) {
        return std::nullopt;
    } catch (const Cancelled&) {
        return 0.0f;
    }
    const AudioFormat& format = reader->outputFormat();
    auto mono = AudioBuffer::make(AudioFormat{AudioSampleType::float32, format.sampleRate, 1, false},
                                  AudioFileReader::maxFramesPerRead);
    if (!mono)
        return std::nullopt;
    if (token.isCancelled())
        return 0.0f;
    std::optional<float> peak;
    for (;;) {
        // Read before the chunk, as it has to be the chunk's start time.
        const double position = reader->position();
        std::shared_ptr<AudioBuffer> chunk;
        try {
            chunk = reader->read();
        } catch (const AudioFileReadError&) {
            // Audio read before the error still counts, so the peak so far is returned.
            break;
        } catch (const Cancelled&) {
            return peak;
        }
        if (!chunk || chunk->frameLength() == 0)
            break;
        // Taken per channel before mixing, because opposite channels cancel: 0.8 and -0.8 average
        // to 0. It does not depend on append, so a failed conversion still yields a peak.
        peak = std::max(peak.value_or(0.0f), peakOf(*chunk));
        if (!mixToMono(*chunk, *mono))
            return peak;
        // append takes the lock for one chunk at a time, so speakerLabels and hasFailed are not
        // held up for the whole file.
        append(*mono, position);
        if (token.isCancelled())
            return peak;
    }
    return peak;
}

std::optional<std::vector<int>> NoteSpeakerTap::speakerLabels(const NoteSpeakerFeatures::Ranges& ranges) const
{
    std::lock_guard guard(m_lock);
    if (m_failed)
        return std::nullopt;
    auto assignment = m_features.assignSpeakers(ranges);
    // Up to 5 % of ambiguous items is accepted: 1 in 20 passes, 1 in 19 does not.
    if (!assignment || assignment->ambiguity > largestAmbiguity)
        return std::nullopt;
    return std::move(assignment->labels);
}

bool NoteSpeakerTap::hasFailed() const
{
    std::lock_guard guard(m_lock);
    return m_failed;
}

} // namespace cantomelle
