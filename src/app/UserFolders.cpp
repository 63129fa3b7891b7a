/*
 * Checks that HOME can hold the library and names two folders in the user's cache. The folder
 * functions only put a path together; they create nothing on disk.
 */
#include "app/UserFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace cantomelle::UserFolders {

std::optional<QString> unusableHomeReason()
{
    const QByteArray home = qgetenv("HOME");
    const QFileInfo info(QString::fromLocal8Bit(home));
    // A relative HOME is refused because its meaning would change with the working folder. The
    // sentence quotes the value found, so an unset HOME shows as "".
    if (home.isEmpty() || !info.isAbsolute() || QDir(info.absoluteFilePath()).isRoot() || !info.isDir())
        return QStringLiteral("Cantomelle keeps your library in your home folder, and HOME does not name a usable "
                              "folder (it is \"%1\"). Set HOME to your home folder and start Cantomelle again.")
            .arg(QString::fromLocal8Bit(home));
    return std::nullopt;
}

QString noteImportFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/Cantomelle/NoteImport");
}

QString updateFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Cantomelle/updates");
}

} // namespace cantomelle::UserFolders
