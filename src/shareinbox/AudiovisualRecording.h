#pragma once

#include <QString>

namespace cantomelle {

// True when the file's content type, or the type its name's extension gives, is audio or video.
bool isAudiovisualRecording(const QString& file);

} // namespace cantomelle
