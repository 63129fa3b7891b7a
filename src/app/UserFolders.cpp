#include "app/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cantomelle::UserFolders {

namespace {

// Empties the folder open as `fd` (which it closes), entry by entry, never through a link.
bool emptyFolder(int fd)
{
    DIR* folder = ::fdopendir(fd);
    if (!folder) {
        ::close(fd);
        return false;
    }
    bool removed = true;
    while (dirent* entry = ::readdir(folder)) {
        const char* name = entry->d_name;
        if (qstrcmp(name, ".") == 0 || qstrcmp(name, "..") == 0)
            continue;
        if (::unlinkat(fd, name, 0) == 0 || errno == ENOENT)
            continue;
        if (errno != EISDIR && errno != EPERM) {
            removed = false;
            continue;
        }
        const int child = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child < 0 || !emptyFolder(child) || ::unlinkat(fd, name, AT_REMOVEDIR) != 0)
            removed = false;
    }
    ::closedir(folder);
    return removed;
}

} // namespace

std::optional<QString> unusableHomeReason()
{
    const QByteArray home = qgetenv("HOME");
    const QFileInfo info(QString::fromLocal8Bit(home));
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

bool removeTree(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st { };
    if (::lstat(native.constData(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlink(native.constData()) == 0 || errno == ENOENT;
    if (st.st_uid != ::geteuid())
        return false;
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    return emptyFolder(fd) && ::rmdir(native.constData()) == 0;
}

} // namespace cantomelle::UserFolders
