#include "shareextension/SharedRecording.h"

#include "shareinbox/AudiovisualRecording.h"

#include <QUrl>

#include <algorithm>

namespace cantomelle {

QStringList sharedFiles(const QStringList& arguments)
{
    QStringList files;
    for (const QString& argument : arguments) {
        const QUrl url(argument, QUrl::StrictMode);
        files.append(url.isLocalFile() && argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)
                ? url.toLocalFile()
                : argument);
    }
    return files;
}

SharedRecording storeFirstRecording(const ShareInbox& inbox, const QStringList& files, double now,
    const CancelToken& cancel)
{
    inbox.pruneStaleItems(now);
    const auto chosen = std::find_if(files.begin(), files.end(), isAudiovisualRecording);
    if (chosen == files.end())
        return {};
    // No suggested name here: the file keeps its own.
    const Result<QUuid, ShareInbox::Failure> stored = inbox.storeSharedFile(*chosen, std::nullopt, cancel);
    if (!stored)
        return { SharedRecording::Outcome::unreadable, {} };
    return { SharedRecording::Outcome::stored, *stored };
}

} // namespace cantomelle
