#pragma once

#include <cmath>
#include <cstddef>

namespace cantomelle {

// The sample encodings that audio buffers carry ("common formats").
enum class AudioSampleType { float32, float64, int16, int32 };

// The format of PCM audio: encoding, rate, channel count and layout.
struct AudioFormat {
    AudioSampleType sampleType = AudioSampleType::float32;
    double sampleRate = 0;
    int channels = 0;
    bool interleaved = false;

    bool operator==(const AudioFormat&) const = default;

    std::size_t bytesPerSample() const
    {
        switch (sampleType) {
        case AudioSampleType::int16:
            return 2;
        case AudioSampleType::float32:
        case AudioSampleType::int32:
            return 4;
        case AudioSampleType::float64:
            return 8;
        }
        return 0;
    }

    // One buffer per channel when not interleaved; one buffer holding all channels otherwise.
    int bufferCount() const { return interleaved ? 1 : channels; }
    std::size_t bytesPerBufferFrame() const
    {
        return interleaved ? bytesPerSample() * std::size_t(channels) : bytesPerSample();
    }

    // A finite rate above 0 and at least one channel.
    bool isUsable() const { return std::isfinite(sampleRate) && sampleRate > 0 && channels > 0; }

    // 16 kHz mono 16-bit: what the speech engines and the backup recording take.
    static AudioFormat speech16k()
    {
        return AudioFormat{AudioSampleType::int16, 16000.0, 1, true};
    }
};

} // namespace cantomelle
