/*
 * Translates the program's audio formats into FFmpeg's sample formats and tells which rates fit
 * FFmpeg's int rates.
 */
#include "platform/linux/FfmpegSampleFormat.h"

#include <cmath>
#include <limits>

namespace cantomelle {

AVSampleFormat ffmpegSampleFormat(const AudioFormat& format)
{
    // Mono has a single plane either way and takes the packed format; non-interleaved stereo
    // float32 becomes FLTP.
    const bool planar = !format.interleaved && format.channels > 1;
    switch (format.sampleType) {
    case AudioSampleType::int16:
        return planar ? AV_SAMPLE_FMT_S16P : AV_SAMPLE_FMT_S16;
    case AudioSampleType::int32:
        return planar ? AV_SAMPLE_FMT_S32P : AV_SAMPLE_FMT_S32;
    case AudioSampleType::float32:
        return planar ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_FLT;
    case AudioSampleType::float64:
        return planar ? AV_SAMPLE_FMT_DBLP : AV_SAMPLE_FMT_DBL;
    }
    return AV_SAMPLE_FMT_NONE;
}

bool isWholeFfmpegRate(double rate)
{
    // 44100.0 passes; 0, 44100.5 and infinity do not.
    return std::isfinite(rate) && rate >= 1 && rate <= std::numeric_limits<int>::max() && rate == std::floor(rate);
}

} // namespace cantomelle
