#pragma once

#include "platform/AudioFormat.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace cantomelle {

// A buffer of PCM audio in one format: a capacity in frames, the frames it holds, and one data
// block per channel (one block in all for interleaved audio).
class AudioBuffer {
public:
    enum class Data { allocated, absent };

    // A zeroed buffer; `absent` leaves every data block missing, as a damaged buffer would be.
    AudioBuffer(const AudioFormat& format, std::uint32_t frameCapacity, Data data = Data::allocated);

    // Nothing when the format has no channels or a bad rate, or the capacity is 0.
    static std::shared_ptr<AudioBuffer> make(const AudioFormat& format, std::uint32_t frameCapacity);

    const AudioFormat& format() const { return m_format; }
    std::uint32_t frameCapacity() const { return m_capacity; }
    std::uint32_t frameLength() const { return m_length; }
    // Clamped to the capacity.
    void setFrameLength(std::uint32_t frames);

    int bufferCount() const { return int(m_blocks.size()); }
    // Nothing when the block is missing.
    std::byte* data(int buffer);
    const std::byte* data(int buffer) const;
    // The bytes of `frameLength` frames in one block.
    std::size_t byteSize() const { return std::size_t(m_length) * m_format.bytesPerBufferFrame(); }

    template <class Sample>
    Sample* samples(int buffer)
    {
        return reinterpret_cast<Sample*>(data(buffer));
    }
    template <class Sample>
    const Sample* samples(int buffer) const
    {
        return reinterpret_cast<const Sample*>(data(buffer));
    }

    // Seconds of audio held.
    double duration() const { return m_format.sampleRate > 0 ? m_length / m_format.sampleRate : 0; }

private:
    AudioFormat m_format;
    std::uint32_t m_capacity;
    std::uint32_t m_length = 0;
    std::vector<std::vector<std::byte>> m_blocks;
};

using AudioBufferPtr = std::shared_ptr<const AudioBuffer>;

} // namespace cantomelle
