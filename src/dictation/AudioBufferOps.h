#pragma once

#include "platform/AudioConverter.h"

#include <memory>
#include <optional>
#include <vector>

namespace cantomelle {

// A private copy of a buffer the capture reuses after its callback: same format and frames;
// nothing when the buffer holds no frames or a data block is missing.
std::shared_ptr<AudioBuffer> copyAudioBuffer(const AudioBuffer& buffer);

// The output capacity for one conversion: the input's frames scaled by the rate ratio,
// truncated, plus 32 frames; nothing when that is not finite or does not fit 32 bits.
std::optional<std::uint32_t> convertedCapacity(std::uint32_t frames, double fromRate, double toRate);

// One buffer converted by `converter`, which keeps any remainder for the next call; nothing on
// an error, for an empty input, or when no frames came out.
std::shared_ptr<AudioBuffer> convertAudioBuffer(const AudioBuffer& buffer, AudioConverter& converter);

// What the converter still holds at the end of the stream, in at most 4 buffers of 4,096 frames.
std::vector<std::shared_ptr<AudioBuffer>> drainAudioConverter(AudioConverter& converter, const AudioFormat& format);

} // namespace cantomelle
