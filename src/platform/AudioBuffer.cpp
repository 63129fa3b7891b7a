/*
 * Holds zeroed sample blocks for one audio format and hands out pointers into them; the capacity
 * is fixed at construction, while the length starts at 0 and moves within it.
 */
#include "platform/AudioBuffer.h"

#include <algorithm>

namespace cantomelle {

AudioBuffer::AudioBuffer(const AudioFormat& format, std::uint32_t frameCapacity, Data data)
    : m_format(format), m_capacity(frameCapacity)
{
    // 1024 frames of 16-bit stereo take 4096 bytes in the one interleaved block, or 2048 in each
    // of two.
    const std::size_t blockBytes = data == Data::allocated ? std::size_t(frameCapacity) * format.bytesPerBufferFrame() : 0;
    // A negative channel count gives no blocks instead of wrapping to a huge size.
    m_blocks.resize(std::size_t(std::max(0, format.bufferCount())), std::vector<std::byte>(blockBytes));
}

std::shared_ptr<AudioBuffer> AudioBuffer::make(const AudioFormat& format, std::uint32_t frameCapacity)
{
    if (!format.isUsable() || frameCapacity == 0)
        return nullptr;
    return std::make_shared<AudioBuffer>(format, frameCapacity);
}

void AudioBuffer::setFrameLength(std::uint32_t frames)
{
    m_length = std::min(frames, m_capacity);
}

std::byte* AudioBuffer::data(int buffer)
{
    // The index is not checked: it must be from 0 to bufferCount() - 1.
    auto& block = m_blocks[std::size_t(buffer)];
    return block.empty() ? nullptr : block.data();
}

const std::byte* AudioBuffer::data(int buffer) const
{
    const auto& block = m_blocks[std::size_t(buffer)];
    return block.empty() ? nullptr : block.data();
}

} // namespace cantomelle
