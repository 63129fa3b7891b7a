/*
 * Stages an import's files on disk. The folder has to be prepared first, since neither naming a
 * file nor copying into it creates one. A path from newPath is only a name until copyFile or
 * another writer makes the file.
 */
#include "notecapture/NoteImportStaging.h"

#include "notecapture/NoteImportFailure.h"
#include "runtime/AtomicFile.h"
#include "runtime/FileCopy.h"
#include "runtime/FileDescriptor.h"
#include "runtime/PrivateFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cantomelle::NoteImportStaging {

namespace {

bool isRegularFile(int fd)
{
    // Asks the open descriptor, not the path, so the answer holds for the very file that is then
    // read.
    struct stat st { };
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

void prepareFolder(const QString& folder)
{
    if (!PrivateFolder::ensure(folder))
        throw FileFailure(FileError { FileError::Kind::writeFailed, folder, errno });
}

QString newPath(const QString& folder, const QString& extension)
{
    return folder + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
        + QLatin1Char('.') + extension;
}

QString copyExtension(const QString& source)
{
    // Only the part after the last dot counts: "talk.part1.MP4" gives "MP4".
    const QString suffix = QFileInfo(source).suffix();
    return suffix.isEmpty() ? QStringLiteral("m4a") : suffix;
}

void copyFile(const QString& source, const QString& destination, const std::function<void()>& progress)
{
    // Without O_NONBLOCK, opening a named pipe would wait for a writer before the check for a
    // regular file could refuse it.
    const FileDescriptor from(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!from.isOpen() || !isRegularFile(from.get()))
        throw NoteImportError(NoteImportFailure::unreadableFile);
    const QByteArray path = QFile::encodeName(destination);
    // O_EXCL makes an existing destination fail here, ahead of the unlink below, so a file this
    // call did not create is left alone.
    FileDescriptor to(::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!to.isOpen())
        throw NoteImportError(NoteImportFailure::unreadableFile);
    const bool copied = copyRemainingBytes(from.get(), to.get(), [&] {
        if (progress)
            progress();
        return true;
    });
    to.close();
    if (!copied) {
        ::unlink(path.constData());
        throw NoteImportError(NoteImportFailure::unreadableFile);
    }
}

void removeFiles(const QStringList& paths)
{
    for (const QString& path : paths)
        ::unlink(QFile::encodeName(path).constData());
}

} // namespace cantomelle::NoteImportStaging
