#pragma once

#include "runtime/CancelToken.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace cantomelle {

// Copies the first audio stream of a media file as it is stored, without re-encoding, into a
// new audio-only file at `destination`, which it creates exclusively with mode 0600 and
// removes again when it fails. `progress` is told, on the working thread, each time more bytes
// are written. Blocking; throws AudioFileReadError (videoWithoutSound for a file with a
// playable video and no sound, unreadable otherwise), or Cancelled once `token` is.
using AudioStreamExporter = std::function<void(const QString& source, const QString& destination,
                                               const CancelToken& token, const std::function<void()>& progress)>;

} // namespace cantomelle
