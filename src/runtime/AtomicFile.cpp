/*
 * Writes, flushes, reads and deletes whole files so that a crash leaves either the old content or
 * the new one under a name. The three write overloads narrow down to the one taking a fill
 * function: bytes become a single piece, and pieces become a function that writes them in order.
 * That last one fills a hidden temporary file and renames it into place. A change of name is
 * durable only once its folder is flushed too, so writing, deleting and flushing share one folder
 * helper.
 */
#include "runtime/AtomicFile.h"

#include "runtime/Background.h"
#include "runtime/FileDescriptor.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cantomelle {

namespace {

// The default argument reads errno at the call itself, so a caller that runs close or unlink first
// must save the code and pass it.
FileError errorFor(FileError::Kind kind, const QString& path, int code = errno)
{
    return FileError{kind, path, code};
}

// Keeps the file at `path` open until a worker thread closes it, so that the rename over it
// does not wait for its blocks to be freed.
class ReplacedFile {
public:
    ReplacedFile(const QString& path, bool release)
        : m_fd(release ? ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK) : -1)
    {
    }
    ~ReplacedFile()
    {
        if (m_fd >= 0)
            detail::startOnWorker([fd = m_fd] { ::close(fd); });
    }
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;

private:
    int m_fd;
};

// Flushes the folder's entries, meaning which names exist and what they point to; the files'
// contents need their own fsync.
bool syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

QString FileError::message() const
{
    const QString reason = code ? QString::fromLocal8Bit(std::strerror(code)) : QString();
    switch (kind) {
    case Kind::notFound: return QStringLiteral("The file “%1” does not exist.").arg(path);
    case Kind::tooLarge: return QStringLiteral("The file “%1” is too large.").arg(path);
    case Kind::readFailed: return QStringLiteral("The file “%1” could not be read: %2").arg(path, reason);
    case Kind::writeFailed: return QStringLiteral("The file “%1” could not be written: %2").arg(path, reason);
    case Kind::notAFile: return QStringLiteral("“%1” is not a file.").arg(path);
    }
    return {};
}

Result<void, FileError> removeFileDurably(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    // A missing file still goes on to the folder flush, since an earlier removal may not have
    // reached the disk yet.
    if (::unlink(encoded.constData()) != 0 && errno != ENOENT)
        return failure(FileError { FileError::Kind::writeFailed, path, errno });
    if (!syncFolder(QFile::encodeName(QFileInfo(path).absolutePath())))
        return failure(FileError { FileError::Kind::writeFailed, path, errno });
    return {};
}

Result<void, FileError> ensureFolder(const QString& path, unsigned mode)
{
    if (QFileInfo(path).isDir())
        return {};
    const QString parent = QFileInfo(path).absolutePath();
    if (parent != path) {
        // Parents come first: with only /a present, /a/b/c makes /a/b and then /a/b/c. The
        // recursion ends at the first existing folder, or at the root, which is its own parent.
        if (auto made = ensureFolder(parent, mode); !made.ok())
            return made;
    }
    // EEXIST is accepted because another thread or process may create the folder after the check
    // above.
    if (::mkdir(QFile::encodeName(path).constData(), mode) != 0 && errno != EEXIST)
        return failure(errorFor(FileError::Kind::writeFailed, path));
    return {};
}

Result<void, FileError> writeFileAtomically(const QString& path, const QByteArray& bytes, AtomicWriteOptions options)
{
    const QByteArrayView piece(bytes);
    return writeFileAtomically(path, std::span(&piece, 1), options);
}

Result<void, FileError> writeFileAtomically(const QString& path, std::span<const QByteArrayView> pieces,
                                            AtomicWriteOptions options)
{
    const auto writePieces = [pieces](int fd) {
        // Stops at the first piece that fails, so no later piece is written after a gap.
        return std::all_of(pieces.begin(), pieces.end(), [fd](QByteArrayView piece) { return writeAllBytes(fd, piece); });
    };
    return writeFileAtomically(path, writePieces, options);
}

Result<void, FileError> writeFileAtomically(const QString& path, const std::function<bool(int fd)>& fill,
                                            AtomicWriteOptions options)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (auto made = ensureFolder(folder, options.folderMode); !made.ok())
        return made;

    // The temporary file sits in the target's folder because rename cannot cross file systems. For
    // notes.json the pattern is .notes.json.XXXXXX, and mkstemp overwrites the six X in this
    // buffer, which then holds the real name for the rename and the unlinks.
    QByteArray temporary = QFile::encodeName(folder + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(temporary.data()); // created 0600
    if (fd < 0)
        return failure(errorFor(FileError::Kind::writeFailed, path));

    auto abandon = [&](int code) {
        ::close(fd);
        ::unlink(temporary.constData());
        return failure(errorFor(FileError::Kind::writeFailed, path, code));
    };
    // The order matters: content is flushed before the rename, or a power loss could leave the
    // final name on data that never reached the disk. fchmod sets the exact mode, which the umask
    // does not reduce. errno is read as the argument, before abandon closes and unlinks.
    if (::fchmod(fd, options.fileMode) != 0 || !fill(fd) || (options.flush && ::fsync(fd) != 0))
        return abandon(errno);
    // Close can report a delayed write error, so it is checked before the old file is replaced.
    // The descriptor is not closed again here, as its number may already belong to another open
    // file.
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        return failure(errorFor(FileError::Kind::writeFailed, path, code));
    }
    // Must be opened before the rename, while the path still leads to the old file; it is let go
    // when this function returns.
    const ReplacedFile replaced(path, options.releaseReplacedInBackground);
    if (::rename(temporary.constData(), QFile::encodeName(info.absoluteFilePath()).constData()) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        return failure(errorFor(FileError::Kind::writeFailed, path, code));
    }
    if (options.flush && !syncFolder(QFile::encodeName(folder)))
        return failure(errorFor(FileError::Kind::writeFailed, path));
    return {};
}

Result<void, FileError> flushFileDurably(const QString& path)
{
    // A read-only descriptor is enough for fsync, so a file without write permission can be
    // flushed as well.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return failure(errorFor(errno == ENOENT ? FileError::Kind::notFound : FileError::Kind::writeFailed, path));
    const bool synced = ::fsync(fd) == 0;
    const int code = errno;
    ::close(fd);
    if (!synced)
        return failure(errorFor(FileError::Kind::writeFailed, path, code));
    if (!syncFolder(QFile::encodeName(QFileInfo(path).absolutePath())))
        return failure(errorFor(errno == ENOENT ? FileError::Kind::notFound : FileError::Kind::writeFailed, path));
    return {};
}

Result<QByteArray, FileError> readFileBounded(const QString& path, qint64 maxBytes, FileStamp* stamp)
{
    // Non-blocking so that a named pipe in the file's place is refused instead of hanging.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return failure(errorFor(errno == ENOENT ? FileError::Kind::notFound : FileError::Kind::readFailed, path));
    struct stat st {};
    // Type, size and stamp are taken from the open descriptor rather than the path, so they
    // describe the file being read even if another is renamed over it meanwhile.
    if (::fstat(fd, &st) != 0) {
        const int code = errno;
        ::close(fd);
        return failure(errorFor(FileError::Kind::readFailed, path, code));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return failure(errorFor(FileError::Kind::notAFile, path, 0));
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        return failure(errorFor(FileError::Kind::tooLarge, path, 0));
    }
    if (stamp)
        *stamp = FileStamp::of(st);
    QByteArray bytes;
    bytes.resize(qsizetype(st.st_size));
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int code = errno;
            ::close(fd);
            return failure(errorFor(FileError::Kind::readFailed, path, code));
        }
        // The file shrank after its size was taken; the final resize cuts the buffer to what was
        // read.
        if (n == 0)
            break;
        done += n;
    }
    // A file that grew past the limit while being read is refused too.
    char probe;
    // Probes for one byte past the measured size. With a limit of 100, a file measured at 100 that
    // has grown gives 101 > 100 and is refused; one measured at 60 gives 61 and is returned as its
    // first 60 bytes.
    const bool grew = done == bytes.size() && ::read(fd, &probe, 1) > 0 && bytes.size() + 1 > maxBytes;
    ::close(fd);
    if (grew)
        return failure(errorFor(FileError::Kind::tooLarge, path, 0));
    bytes.resize(done);
    return bytes;
}

} // namespace cantomelle
