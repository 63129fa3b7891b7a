#pragma once

#include "platform/AudioFormat.h"

extern "C" {
#include <libavutil/samplefmt.h>
}

namespace cantomelle {

// FFmpeg's name for the sample layout of `format` (planar when it is not interleaved and has
// more than one channel).
AVSampleFormat ffmpegSampleFormat(const AudioFormat& format);

// A whole number of hertz that FFmpeg's integer rates can hold.
bool isWholeFfmpegRate(double rate);

} // namespace cantomelle
