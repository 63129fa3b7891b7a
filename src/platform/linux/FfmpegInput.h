#pragma once

#include <QString>

struct AVFormatContext;

namespace cantomelle {

// Opens a local file for demuxing with its streams probed, or nothing. Only the file protocol,
// and the path given as a file URL, so that a name can never select another protocol (a
// network address, a concatenation of other files).
AVFormatContext* openLocalInput(const QString& path);

// The file holds a video stream with a decoder here that is not cover art.
bool hasPlayableVideo(const AVFormatContext& context);

} // namespace cantomelle
