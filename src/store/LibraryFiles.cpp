/*
 * Derives the paths of the library's companion files from one library path, and does the store's
 * reads, atomic writes and cleanup on them. Reads and writes turn a file error into a thrown
 * LibraryStoreError, while removal, cleanup and adoption return it as a Result. After an
 * interrupted run, newestCheckpointLeftover picks a temporary copy and adoptAsCheckpoint renames
 * it into place; removeWriteLeftovers deletes such copies too, so recovery has to come before it.
 * The only state is the library path.
 */
#include "store/LibraryFiles.h"

#include "runtime/FileCopy.h"
#include "store/LibraryStoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <array>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cantomelle {

namespace {

// The name a temporary file of the atomic write gets: a dot, the file's name, a dot and
// six characters of mkstemp.
constexpr qsizetype kRandomPart = 6;

// Looked at without following a link.
bool isOwnRegularFile(const QByteArray& encoded, struct stat& st)
{
    // lstat describes a link itself, so a link fails the regular-file test even when its target
    // would pass.
    return ::lstat(encoded.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

bool earlier(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

} // namespace

LibraryFiles::LibraryFiles(QString library) : m_library(std::move(library))
{
}

QString LibraryFiles::defaultLibraryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Cantomelle/mac-library.json");
}

QString LibraryFiles::folder() const
{
    return QFileInfo(m_library).absolutePath();
}

QString LibraryFiles::archive() const
{
    // This name is fixed within the folder and does not vary with the library's file name, unlike
    // those sideFile builds.
    return folder() + QStringLiteral("/imported-history.sqlite");
}

QString LibraryFiles::sideFile(const char* extension) const
{
    return m_library + QLatin1Char('.') + QLatin1String(extension);
}

bool LibraryFiles::exists(const QString& path)
{
    struct stat st { };
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        return true;
    // ENOTDIR means a parent in the path is not a folder, so nothing can be there. Another error,
    // such as EACCES, leaves the question open and answers true.
    return errno != ENOENT && errno != ENOTDIR;
}

Result<void, FileError> LibraryFiles::remove(const QString& path)
{
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        return failure(FileError { FileError::Kind::writeFailed, path, errno });
    return {};
}

bool LibraryFiles::isWriteLeftover(const QString& name) const
{
    // The shortest name let through has 8 characters: two dots around an empty target, plus the
    // random part. The size test comes first because at() needs a valid index.
    if (name.size() < 2 + kRandomPart || !name.startsWith(QLatin1Char('.'))
        || name.at(name.size() - kRandomPart - 1) != QLatin1Char('.'))
        return false;
    // Example: ".mac-library.json.Ab12Cd" has 24 characters, so 24 - 6 - 2 = 16 are taken from
    // index 1, giving "mac-library.json".
    const QString target = name.mid(1, name.size() - kRandomPart - 2);
    const QString library = QFileInfo(m_library).fileName();
    // Leftovers of a side file are removed only if its extension is listed here.
    static constexpr std::array kSideFiles
        = { "pending", "restore-pending", "speech-priority", "history-privacy", "learned-spellings" };
    if (target == library)
        return true;
    return std::any_of(kSideFiles.begin(), kSideFiles.end(),
        [&](const char* extension) { return target == library + QLatin1Char('.') + QLatin1String(extension); });
}

Result<void, FileError> LibraryFiles::removeWriteLeftovers() const
{
    const QDir dir(folder());
    // Hidden is needed because the leftovers' names begin with a dot.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!isWriteLeftover(name))
            continue;
        const QString path = dir.filePath(name);
        const QByteArray encoded = QFile::encodeName(path);
        struct stat st { };
        if (!isOwnRegularFile(encoded, st))
            continue;
        // A file that vanished since the listing counts as removed. The first other error ends the
        // loop, and the leftovers after it stay.
        if (::unlink(encoded.constData()) != 0 && errno != ENOENT)
            return failure(FileError { FileError::Kind::writeFailed, path, errno });
    }
    return {};
}

QStringList LibraryFiles::writeLeftoversOf(const QString& file) const
{
    const QDir dir(folder());
    const QString prefix = QLatin1Char('.') + QFileInfo(file).fileName() + QLatin1Char('.');
    QStringList leftovers;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        // The exact length matters: ".mac-library.json.pending.Ab12Cd" also starts with the
        // library's own prefix ".mac-library.json.", but has 32 characters where a library
        // leftover has 24.
        if (name.size() != prefix.size() + kRandomPart || !name.startsWith(prefix))
            continue;
        struct stat st { };
        if (isOwnRegularFile(QFile::encodeName(dir.filePath(name)), st))
            leftovers << dir.filePath(name);
    }
    return leftovers;
}

std::optional<QString> LibraryFiles::newestCheckpointLeftover() const
{
    // A leftover older than the library file is from an earlier run: the store wrote
    // the library after it, so it may hold a dictation since removed.
    struct stat library { };
    const bool hasLibrary = ::stat(QFile::encodeName(m_library).constData(), &library) == 0;
    std::optional<QString> newest;
    timespec newestTime { };
    for (const QString& path : writeLeftoversOf(pending())) {
        struct stat st { };
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            continue;
        // Equal times pass, since earlier() is strict. With the library at 100 s and leftovers at
        // 99, 100 and 105 s, the first is skipped and the last wins. Without a library file, no
        // leftover is too old.
        if (hasLibrary && earlier(st.st_mtim, library.st_mtim))
            continue;
        if (!newest || earlier(newestTime, st.st_mtim)) {
            newest = path;
            newestTime = st.st_mtim;
        }
    }
    return newest;
}

Result<void, FileError> LibraryFiles::adoptAsCheckpoint(const QString& leftover) const
{
    // Both names are in the same folder, so the rename stays on one file system and replaces an
    // existing checkpoint in one step.
    if (::rename(QFile::encodeName(leftover).constData(), QFile::encodeName(pending()).constData()) != 0)
        return failure(FileError { FileError::Kind::writeFailed, pending(), errno });
    return {};
}

QByteArray LibraryFiles::read(const QString& path, qint64 maxBytes, FileStamp* stamp)
{
    auto bytes = readFileBounded(path, maxBytes, stamp);
    if (!bytes)
        throw LibraryStoreError(bytes.error());
    return std::move(bytes).value();
}

void LibraryFiles::write(const QString& path, const QByteArray& bytes)
{
    // The span only points at this view, so the view has to outlive the call below.
    const QByteArrayView piece(bytes);
    write(path, std::span(&piece, 1));
}

void LibraryFiles::write(const QString& path, std::span<const QByteArrayView> pieces)
{
    // A replaced library file is freed on a worker: that can take as long as writing it.
    if (auto written = writeFileAtomically(path, pieces, { .releaseReplacedInBackground = true }); !written)
        throw LibraryStoreError(written.error());
}

FileStamp LibraryFiles::write(const QString& path, const EncodedLibrary& library, FileDescriptor source)
{
    FileStamp stamp;
    const auto fill = [&](int fd) {
        // The pieces go out in order, since together they form the file; a copied piece is a span
        // of the old file behind `source`, which must therefore stay open until the loop ends.
        for (const EncodedLibrary::Piece& piece : library.pieces()) {
            const bool written
                = piece.isCopy() ? copyFileSpan(source.get(), piece.copied, fd) : writeAllBytes(fd, piece.bytes);
            if (!written)
                return false;
        }
        source.close();
        // Taken from the descriptor after the last byte, so the stamp belongs to the file just
        // written and not to whatever the path names later.
        const auto written = FileStamp::of(fd);
        if (!written)
            return false;
        stamp = *written;
        return true;
    };
    if (auto written = writeFileAtomically(path, fill, { .releaseReplacedInBackground = true }); !written)
        throw LibraryStoreError(written.error());
    return stamp;
}

FileDescriptor LibraryFiles::openUnchanged(const QString& path, const FileStamp& stamp)
{
    // O_NOFOLLOW refuses a link as the last path component, and O_NONBLOCK keeps the open from
    // waiting if a FIFO has taken the file's place.
    FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    // Comparing through the open descriptor ties the check to the very file the caller will read,
    // even if the path is replaced meanwhile.
    if (fd.isOpen() && FileStamp::of(fd.get()) != stamp)
        fd.close();
    return fd;
}

} // namespace cantomelle
