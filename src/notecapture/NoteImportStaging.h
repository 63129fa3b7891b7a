#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace cantomelle {

// The private folder an import copies its files into. Blocking: called off the main thread.
namespace NoteImportStaging {

// Makes `folder` a folder of mode 0700 that this user owns. Throws FileFailure when it cannot,
// or when something else is there: a link, another user's folder, a file.
void prepareFolder(const QString& folder);

// A file in `folder` named by a new upper-case UUID and `extension`.
QString newPath(const QString& folder, const QString& extension);

// The extension a copy of `source` keeps: its own, as written, else "m4a".
QString copyExtension(const QString& source);

// Copies the regular file `source` into `destination`, which it creates exclusively with mode
// 0600, telling `progress` after every piece. Throws NoteImportError (unreadableFile) once it
// has removed what it made.
void copyFile(const QString& source, const QString& destination, const std::function<void()>& progress);

// Deletes each file, ignoring failures.
void removeFiles(const QStringList& paths);

} // namespace NoteImportStaging

} // namespace cantomelle
