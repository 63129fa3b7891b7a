#pragma once

#include "platform/AudioStreamExport.h"

namespace cantomelle {

// Remuxes the first audio stream of a local media file into a Matroska audio file ("mka")
// through FFmpeg: packets are copied, never decoded.
AudioStreamExporter ffmpegAudioStreamExporter();

} // namespace cantomelle
