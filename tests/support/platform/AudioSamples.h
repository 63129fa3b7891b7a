#pragma once

#include "platform/AudioBuffer.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace cantomelle::test {

// A buffer whose sample for (frame, channel) is `value(frame, channel)`, full scale ±1,
// encoded in the format's sample type.
std::shared_ptr<AudioBuffer> makeBuffer(const AudioFormat& format, std::uint32_t frames,
                                        const std::function<double(std::uint32_t frame, int channel)>& value);
std::shared_ptr<AudioBuffer> constantBuffer(const AudioFormat& format, std::uint32_t frames, double value);

AudioFormat floatFormat(double rate, int channels, bool interleaved = false);
AudioFormat int16Format(double rate, int channels, bool interleaved = true);

// 16-bit mono speech: a WAV file's samples (its header checked), or a raw 16 kHz file.
struct Recording {
    AudioFormat format;
    std::vector<std::int16_t> samples;
    double seconds() const { return double(samples.size()) / format.sampleRate; }
};
Recording readWavFile(const QString& path);
Recording readRaw16kFile(const QString& path);

// The recording cut into buffers of `frames` frames (the last one shorter).
std::vector<std::shared_ptr<AudioBuffer>> chunked(const Recording& recording, std::uint32_t frames);

} // namespace cantomelle::test
