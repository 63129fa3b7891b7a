#include "dictation/AudioMeter.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace cantomelle {

namespace {

constexpr std::uint32_t kMaxSampledFrames = 2048;
constexpr int kMaxChannels = 2;

template <class Sample>
double sampleAt(const AudioBuffer& buffer, int channel, std::uint32_t frame, double scale)
{
    const AudioFormat& format = buffer.format();
    if (format.interleaved)
        return double(buffer.samples<Sample>(0)[std::size_t(frame) * std::size_t(format.channels) + std::size_t(channel)]) * scale;
    return double(buffer.samples<Sample>(channel)[frame]) * scale;
}

// The mean square of evenly spaced samples of the first two channels; nothing for an encoding
// the meter does not read or a missing data block.
template <class Sample>
std::optional<double> meanSquare(const AudioBuffer& buffer, double scale)
{
    const AudioFormat& format = buffer.format();
    const std::uint32_t length = buffer.frameLength();
    const std::uint32_t sampled = std::min(length, kMaxSampledFrames);
    const int used = std::min(format.channels, kMaxChannels);
    for (int c = 0; c < (format.interleaved ? 1 : used); ++c) {
        if (!buffer.data(c))
            return std::nullopt;
    }
    double total = 0;
    for (std::uint32_t i = 0; i < sampled; ++i) {
        const auto frame = std::uint32_t(std::uint64_t(i) * length / sampled);
        for (int c = 0; c < used; ++c) {
            const double sample = sampleAt<Sample>(buffer, c, frame, scale);
            if (std::isfinite(sample)) {
                const double clamped = std::clamp(sample, -1.0, 1.0);
                total += clamped * clamped;
            }
        }
    }
    return total / (double(used) * double(sampled));
}

std::optional<double> meanSquareOf(const AudioBuffer& buffer)
{
    switch (buffer.format().sampleType) {
    case AudioSampleType::float32:
        return meanSquare<float>(buffer, 1.0);
    case AudioSampleType::int16:
        return meanSquare<std::int16_t>(buffer, std::ldexp(1.0, -15));
    case AudioSampleType::int32:
        return meanSquare<std::int32_t>(buffer, std::ldexp(1.0, -31));
    case AudioSampleType::float64:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

void AudioMeter::append(const AudioBuffer& buffer)
{
    const std::uint32_t length = buffer.frameLength();
    const AudioFormat& format = buffer.format();
    if (length == 0 || format.channels <= 0 || !std::isfinite(format.sampleRate) || format.sampleRate <= 0)
        return;
    const auto square = meanSquareOf(buffer);
    if (!square)
        return;

    std::lock_guard lock(m_lock);
    m_sum += double(length) * *square;
    m_frames += length;
    if (double(m_frames) >= format.sampleRate / 20) {
        const double level = std::min(1.0, 1.7 * std::pow(m_sum / double(m_frames), 0.25));
        m_levels[m_next] = float(level);
        m_next = (m_next + 1) % kLevelCount;
        m_sum = 0;
        m_frames = 0;
    }
}

std::vector<float> AudioMeter::levels() const
{
    std::lock_guard lock(m_lock);
    std::vector<float> ordered;
    ordered.reserve(kLevelCount);
    for (std::size_t i = 0; i < kLevelCount; ++i)
        ordered.push_back(m_levels[(m_next + i) % kLevelCount]);
    return ordered;
}

float AudioMeter::newestLevel() const
{
    std::lock_guard lock(m_lock);
    return m_levels[(m_next + kLevelCount - 1) % kLevelCount];
}

void AudioMeter::reset()
{
    std::lock_guard lock(m_lock);
    m_levels.fill(0);
    m_next = 0;
    m_sum = 0;
    m_frames = 0;
}

} // namespace cantomelle
