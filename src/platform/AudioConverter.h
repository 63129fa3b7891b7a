#pragma once

#include "platform/AudioBuffer.h"

#include <functional>
#include <memory>

namespace cantomelle {

// Converts PCM audio from one format to another (rate, channels, encoding). A resampler keeps
// a little audio back between calls; `drain` gives it out at the end of the stream.
class AudioConverter {
public:
    enum class Status {
        haveData,    // the output is full; more may follow
        inputRanDry, // all the input went in; what is kept comes with the next call or the drain
        endOfStream, // the drain gave out everything
        error,
    };

    virtual ~AudioConverter() = default;

    virtual const AudioFormat& inputFormat() const = 0;
    virtual const AudioFormat& outputFormat() const = 0;

    // Takes all of `input` (in `inputFormat`) and writes what comes out into `output`, from its
    // first frame, setting its frame length.
    virtual Status convert(const AudioBuffer& input, AudioBuffer& output) = 0;
    // Input has ended: writes what the converter still holds into `output`.
    virtual Status drain(AudioBuffer& output) = 0;
};

// Makes a converter between two formats, or nothing when it cannot be made. Channels are
// mixed down when the output has fewer.
using AudioConverterFactory =
    std::function<std::unique_ptr<AudioConverter>(const AudioFormat& from, const AudioFormat& to)>;

} // namespace cantomelle
