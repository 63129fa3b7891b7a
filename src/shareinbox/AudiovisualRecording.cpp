#include "shareinbox/AudiovisualRecording.h"

#include <QMimeDatabase>

namespace cantomelle {

namespace {

bool isAudiovisual(const QMimeType& type)
{
    if (!type.isValid())
        return false;
    const auto audiovisual = [](const QString& name) {
        return name.startsWith(QLatin1String("audio/")) || name.startsWith(QLatin1String("video/"));
    };
    if (audiovisual(type.name()))
        return true;
    const QStringList parents = type.allAncestors();
    return std::any_of(parents.begin(), parents.end(), audiovisual);
}

} // namespace

bool isAudiovisualRecording(const QString& file)
{
    const QMimeDatabase mimes;
    return isAudiovisual(mimes.mimeTypeForFile(file)) || isAudiovisual(mimes.mimeTypeForFile(file, QMimeDatabase::MatchExtension));
}

} // namespace cantomelle
