/*
 * Creates, checks and removes files and folders through POSIX calls that look at what lies at a
 * path, not at what a link there points to. ensure and isUsableRuntimeFolder share one test of
 * ownership and mode, and temporaryFolder builds on both. removeTree hands an open descriptor to
 * emptyFolder, which calls itself for subfolders, so that entry names are resolved in the folder
 * already open.
 */
#include "runtime/PrivateFolder.h"

#include "runtime/FileDescriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cantomelle::PrivateFolder {

namespace {

bool isPrivateFolder(const struct stat& st)
{
    // Given lstat's result, a link fails S_ISDIR. Mode 0700 passes, while 0750 & 0077 leaves 0050
    // and is refused.
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 0077) == 0;
}

// Empties the folder open as `fd` (which it closes), entry by entry, never through a link.
bool emptyFolder(int fd)
{
    // From here closedir also closes `fd`; only when fdopendir fails does it need its own close.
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
        // unlinkat without AT_REMOVEDIR fails on a folder with EISDIR on Linux, or EPERM by POSIX,
        // so these two lead to the folder attempt. Another error is noted and the remaining
        // entries are still tried.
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

bool ensure(const QString& path)
{
    // cleanPath drops a trailing slash, with which lstat would follow a link.
    const QByteArray native = QFile::encodeName(QDir::cleanPath(path));
    struct stat st { };
    if (::lstat(native.constData(), &st) == 0)
        return isPrivateFolder(st);
    if (errno != ENOENT)
        return false;
    const QString parent = QFileInfo(QDir::cleanPath(path)).path();
    if (!QDir().mkpath(parent))
        return false;
    // EEXIST means that something appeared since the first lstat, so the second one judges it.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return ::lstat(native.constData(), &st) == 0 && isPrivateFolder(st);
}

bool isUsableRuntimeFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st { };
    return !native.isEmpty() && native.startsWith('/') && ::lstat(native.constData(), &st) == 0
        && isPrivateFolder(st);
}

std::optional<QString> temporaryFolder(const QString& name)
{
    const QString runtime = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    // A variable that is unset, relative or names a folder open to others falls back to the cache
    // folder.
    const QString base = isUsableRuntimeFolder(runtime)
        ? runtime
        : QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        return std::nullopt;
    const QString folder = base + QLatin1Char('/') + name;
    if (!ensure(folder))
        return std::nullopt;
    return folder;
}

FileOutcome createFileOnce(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL makes the open fail on anything present, so `created` means that this call made the
    // file.
    FileDescriptor created(::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (created.isOpen())
        return FileOutcome::created;
    if (errno != EEXIST)
        return FileOutcome::refused;
    // O_NOFOLLOW refuses a link in the file's place; O_NONBLOCK keeps a planted pipe from hanging.
    FileDescriptor existing(::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!existing.isOpen() || !ownPlainFileSize(existing.get()))
        return FileOutcome::refused;
    return FileOutcome::kept;
}

bool removeTree(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st { };
    if (::lstat(native.constData(), &st) != 0)
        return errno == ENOENT;
    // unlink takes away a link itself, even one that points to a folder.
    if (!S_ISDIR(st.st_mode))
        return ::unlink(native.constData()) == 0 || errno == ENOENT;
    if (st.st_uid != ::geteuid())
        return false;
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    return emptyFolder(fd) && ::rmdir(native.constData()) == 0;
}

} // namespace cantomelle::PrivateFolder
