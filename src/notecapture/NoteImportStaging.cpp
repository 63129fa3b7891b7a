#include "notecapture/NoteImportStaging.h"

#include "notecapture/NoteImportFailure.h"
#include "runtime/AtomicFile.h"
#include "runtime/FileDescriptor.h"
#include "runtime/PrivateFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace cantomelle::NoteImportStaging {

namespace {

constexpr std::size_t kCopyPieceBytes = 1 << 20;

bool copyBytes(int from, int to, const std::function<void()>& progress)
{
    std::vector<char> piece(kCopyPieceBytes);
    for (;;) {
        const ssize_t got = ::read(from, piece.data(), piece.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!writeAllBytes(to, QByteArrayView(piece.data(), got)))
            return false;
        if (progress)
            progress();
    }
}

bool isRegularFile(int fd)
{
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
    const QString suffix = QFileInfo(source).suffix();
    return suffix.isEmpty() ? QStringLiteral("m4a") : suffix;
}

void copyFile(const QString& source, const QString& destination, const std::function<void()>& progress)
{
    const FileDescriptor from(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!from.isOpen() || !isRegularFile(from.get()))
        throw NoteImportError(NoteImportFailure::unreadableFile);
    const QByteArray path = QFile::encodeName(destination);
    FileDescriptor to(::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!to.isOpen())
        throw NoteImportError(NoteImportFailure::unreadableFile);
    const bool copied = copyBytes(from.get(), to.get(), progress);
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
