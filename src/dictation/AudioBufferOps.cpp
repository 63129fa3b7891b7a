#include "dictation/AudioBufferOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace cantomelle {

std::shared_ptr<AudioBuffer> copyAudioBuffer(const AudioBuffer& buffer)
{
    auto copy = AudioBuffer::make(buffer.format(), buffer.frameLength());
    if (!copy)
        return nullptr;
    copy->setFrameLength(buffer.frameLength());
    for (int i = 0; i < buffer.bufferCount(); ++i) {
        const std::byte* from = buffer.data(i);
        std::byte* to = copy->data(i);
        if (!from || !to)
            return nullptr;
        std::memcpy(to, from, std::min(buffer.byteSize(), copy->byteSize()));
    }
    return copy->frameLength() == 0 ? nullptr : copy;
}

std::optional<std::uint32_t> convertedCapacity(std::uint32_t frames, double fromRate, double toRate)
{
    const double scaled = std::trunc(double(frames) * toRate / fromRate);
    if (!std::isfinite(scaled) || scaled < 0 || scaled + 32 > double(std::numeric_limits<std::uint32_t>::max()))
        return std::nullopt;
    return std::uint32_t(scaled) + 32;
}

std::shared_ptr<AudioBuffer> convertAudioBuffer(const AudioBuffer& buffer, AudioConverter& converter)
{
    const AudioFormat& output = converter.outputFormat();
    const auto capacity = convertedCapacity(buffer.frameLength(), buffer.format().sampleRate, output.sampleRate);
    if (!capacity || buffer.frameLength() == 0)
        return nullptr;
    auto converted = AudioBuffer::make(output, *capacity);
    if (!converted)
        return nullptr;
    const auto status = converter.convert(buffer, *converted);
    if (status == AudioConverter::Status::error || converted->frameLength() == 0)
        return nullptr;
    return converted;
}

std::vector<std::shared_ptr<AudioBuffer>> drainAudioConverter(AudioConverter& converter, const AudioFormat& format)
{
    constexpr int kPasses = 4;
    constexpr std::uint32_t kFrames = 4096;
    std::vector<std::shared_ptr<AudioBuffer>> drained;
    for (int pass = 0; pass < kPasses; ++pass) {
        auto buffer = AudioBuffer::make(format, kFrames);
        if (!buffer)
            break;
        const auto status = converter.drain(*buffer);
        const bool produced = buffer->frameLength() > 0;
        if (produced)
            drained.push_back(std::move(buffer));
        if (status == AudioConverter::Status::endOfStream || status == AudioConverter::Status::error || !produced)
            break;
    }
    return drained;
}

} // namespace cantomelle
