/*
 * Opens the file, checks it through the open descriptor and flushes it, then flushes the folder
 * that holds its entry.
 */
#include "sync/links/DurableSyncFile.h"

#include "runtime/FileDescriptor.h"
#include "runtime/MainThread.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cantomelle {

namespace {

using Kind = SyncDiskFailure::Kind;

FileDescriptor openOrFail(const QString& path, int flags)
{
    FileDescriptor fd(::open(QFile::encodeName(path).constData(), flags));
    if (!fd.isOpen())
        failDisk(Kind::system, errno);
    return fd;
}

void flushOrFail(int (*flush)(int), int fd)
{
    // A signal can interrupt a flush before it is done, so EINTR tries again; any other error is
    // final.
    while (flush(fd) != 0) {
        if (errno != EINTR)
            failDisk(Kind::system, errno);
    }
}

} // namespace

void durablySyncFile(const QUrl& location, const SyncDiskCalls& calls)
{
    Q_ASSERT(!isMainThread());
    const QString path = location.toLocalFile();
    // Without O_NONBLOCK, opening a named pipe could wait forever for a writer before the type
    // check is reached.
    const FileDescriptor file = openOrFail(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    // Asking the descriptor rather than the path makes sure the file checked is the file flushed.
    struct stat st { };
    if (::fstat(file.get(), &st) != 0)
        failDisk(Kind::system, errno);
    if (!S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_uid != ::geteuid())
        failDisk(Kind::invalidFile);
    flushOrFail(calls.fsync, file.get());
    const FileDescriptor folder
        = openOrFail(QFileInfo(path).absolutePath(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    flushOrFail(calls.fsyncFolder, folder.get());
}

} // namespace cantomelle
