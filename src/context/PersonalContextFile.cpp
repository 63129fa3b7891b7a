/*
 * Loads and replaces the personal context document on disk, one JSON file beside a lock file. A
 * load returns the decoded document with its raw bytes; the caller passes those bytes back to
 * `write` as the baseline, and `write` refuses if the disk holds anything else. Writing goes to a
 * temporary file that is renamed over the old one while the lock is held. Work inside the folder
 * uses its open descriptor, so the steps of one call act on the same folder even if its path
 * changes.
 */
#include "context/PersonalContextFile.h"

#include "context/ContextStorageError.h"
#include "runtime/AtomicFile.h"
#include "runtime/FileDescriptor.h"
#include "runtime/JsonCoding.h"
#include "runtime/JsonDocument.h"
#include "runtime/JsonWriter.h"
#include "runtime/TemporaryName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cantomelle::PersonalContextFile {

namespace {

constexpr const char* dataFileName = "personal-context.json";
// A separate file carries the lock because each write renames a new file over the data file; a
// lock on the data file would stay with the replaced one.
constexpr const char* lockFileName = "personal-context.lock";
// `replace` names its temporary files with this and `removeLeftovers` finds them by it, so no
// other file in the folder should start this way.
constexpr QByteArrayView temporaryPrefix = ".context-";

[[noreturn]] void fail(ContextStorageError error)
{
    throw ContextStorageFailure(error);
}

QString folderOf(const QString& file)
{
    // Just the folder part of `file` decides where to look; the names inside the folder are the
    // constants above, and the full path otherwise serves error reports.
    return QFileInfo(file).path();
}

// None when the folder is missing, so there is no file either.
std::optional<FileDescriptor> openFolder(const QString& file)
{
    FileDescriptor folder(::open(QFile::encodeName(folderOf(file)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.isOpen())
        return folder;
    // Only a folder that does not exist counts as "nothing saved yet"; other causes, such as
    // denied access, must not look like an empty document.
    if (errno == ENOENT)
        return std::nullopt;
    fail(ContextStorageError::unavailable);
}

// O_NOFOLLOW refuses a link; O_NONBLOCK keeps a FIFO from hanging the open, and it then
// fails the plain-file check like a folder does.
std::optional<QByteArray> readBytes(int folder, const QString& file)
{
    const FileDescriptor fd(::openat(folder, dataFileName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.isOpen()) {
        if (errno == ENOENT)
            return std::nullopt;
        fail(ContextStorageError::unavailable);
    }
    const std::optional<qint64> size = ownPlainFileSize(fd.get());
    if (!size)
        fail(ContextStorageError::invalidFile);
    // Refuses by the reported size first, before a buffer is allocated or a byte is read.
    if (*size > maxBytes)
        fail(ContextStorageError::tooLarge);
    // One byte more than allowed tells a file that grew since its status was read.
    QByteArray bytes(qsizetype(maxBytes + 1), Qt::Uninitialized);
    qsizetype filled = 0;
    // One read may return fewer bytes than asked, so the loop goes on until the end of the file or
    // a full buffer. A file of exactly `maxBytes` ends with one byte free; a full buffer means it
    // is too large.
    while (filled < bytes.size()) {
        const ssize_t got = ::read(fd.get(), bytes.data() + filled, std::size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw FileFailure(FileError { FileError::Kind::readFailed, file, errno });
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > maxBytes)
        fail(ContextStorageError::tooLarge);
    bytes.truncate(filled);
    return bytes;
}

// The caller must keep the returned descriptor open as long as it needs the lock. Callers declare
// their ExclusiveLock after it, so that is destroyed first, while the descriptor is still open.
FileDescriptor lock(int folder, std::chrono::milliseconds patience)
{
    FileDescriptor fd(::openat(folder, lockFileName, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (!fd.isOpen() || !ownPlainFileSize(fd.get()) || !lockExclusively(fd.get(), patience))
        fail(ContextStorageError::unavailable);
    return fd;
}

// A write cut short between creating its temporary file and renaming it leaves a full copy
// of the statements behind; a reset must not leave them. Only this user's plain files go,
// never what a link points to.
void removeLeftovers(int folder)
{
    // Closing the listing also closes its descriptor, so it gets a duplicate and `folder` stays
    // usable.
    DIR* listing = ::fdopendir(::dup(folder));
    if (!listing)
        return;
    while (const dirent* entry = ::readdir(listing)) {
        if (!QByteArrayView(entry->d_name).startsWith(temporaryPrefix))
            continue;
        struct stat status {};
        if (::fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode)
            && status.st_uid == ::geteuid())
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(listing);
}

// The temporary file is in the same folder, so the rename stays within one file system and swaps
// the file in one step: a reader finds the old content or the new, not a part. Must run with the
// lock held.
void replace(int folder, const QString& file, const QByteArray& bytes)
{
    const QByteArray name = temporaryPrefix.toByteArray() + uuidString(QUuid::createUuid()).toLatin1();
    FileDescriptor fd(::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.isOpen())
        fail(ContextStorageError::unavailable);
    TemporaryName temporary(folder, name);
    // The data is flushed before the rename; otherwise a crash could leave the final name on a
    // file whose content never reached the disk.
    if (!writeAllBytes(fd.get(), bytes) || ::fsync(fd.get()) != 0)
        throw FileFailure(FileError { FileError::Kind::writeFailed, file, errno });
    fd.close();
    if (::renameat(folder, temporary.name(), folder, dataFileName) != 0)
        fail(ContextStorageError::unavailable);
    temporary.renamed();
    // The rename stands; a folder that cannot be flushed does not undo it.
    ::fsync(folder);
}

} // namespace

QByteArray encode(const PersonalContext& document)
{
    return JsonWriter::writeOrThrow(document.toJson());
}

PersonalContext decode(const std::optional<QByteArray>& bytes)
{
    // No file gives an empty document of the current version, while a file that exists must parse.
    if (!bytes)
        return {};
    auto parsed = JsonDocument::parse(*bytes);
    if (!parsed.ok())
        throw JsonDecodingError(JsonDecodingError::Kind::invalidValue, QString(), parsed.error().message);
    PersonalContext document = PersonalContext::fromJson(parsed->root());
    // `fromJson` only reads the fields; this refuses another version, duplicate ids and invalid
    // entries.
    document.validate();
    if (document.entries.size() > maxEntries)
        fail(ContextStorageError::tooLarge);
    return document;
}

// Takes no lock, as `replace` swaps whole files. The bytes are kept beside the document because
// `write` compares bytes, not documents.
Contents load(const QString& file)
{
    const std::optional<FileDescriptor> folder = openFolder(file);
    std::optional<QByteArray> bytes = folder ? readBytes(folder->get(), file) : std::nullopt;
    PersonalContext document = decode(bytes);
    return { std::move(document), std::move(bytes) };
}

PersonalContext loadLocked(const QString& file, std::chrono::milliseconds lockPatience)
{
    const std::optional<FileDescriptor> folder = openFolder(file);
    // Without the folder there is nothing to lock or read, and the folder is not created for a
    // read.
    if (!folder)
        return {};
    const FileDescriptor lockFile = lock(folder->get(), lockPatience);
    // Held until the bytes are read and decoded, so this load waits for a running `write` and sees
    // its result.
    const ExclusiveLock held(lockFile.get());
    return decode(readBytes(folder->get(), file));
}

QByteArray write(const QString& file, const std::optional<QByteArray>& baseline, const PersonalContext& document,
    std::chrono::milliseconds lockPatience)
{
    // Count, content and encoded size are checked before the disk is touched, so a refused
    // document leaves no folder or lock file behind.
    if (document.entries.size() > maxEntries)
        fail(ContextStorageError::tooLarge);
    document.validate();
    const QByteArray bytes = encode(document);
    if (bytes.size() > maxBytes)
        fail(ContextStorageError::tooLarge);
    if (auto made = ensureFolder(folderOf(file), 0700); !made.ok())
        throw FileFailure(made.error());

    const std::optional<FileDescriptor> folder = openFolder(file);
    if (!folder)
        fail(ContextStorageError::unavailable);
    const FileDescriptor lockFile = lock(folder->get(), lockPatience);
    const ExclusiveLock held(lockFile.get());
    // Needs the lock: without it, the temporary file of another writer still at work could be
    // deleted. It comes before the comparison, so leftovers go even when the write is then
    // refused.
    removeLeftovers(folder->get());
    // Compared under the lock, so no writer that takes it can slip in before the replacement. An
    // empty optional expects no file: if one exists by now, it differs and the write throws
    // `changedOnDisk`.
    if (readBytes(folder->get(), file) != baseline)
        fail(ContextStorageError::changedOnDisk);
    replace(folder->get(), file, bytes);
    // These bytes are now on disk and serve as the baseline for the next write.
    return bytes;
}

} // namespace cantomelle::PersonalContextFile
