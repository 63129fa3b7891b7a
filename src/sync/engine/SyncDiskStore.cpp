/*
 * Keeps one account's sync state in state.json and replaces the file as a whole, so that a reader
 * meets either the old bytes or the new ones. An operation starts with lock(), whose Locked holds
 * the folder descriptors and the exclusive lock that reading, writing and sweeping work under.
 * Loading reads the bytes, decodes and checks them, or takes over an earlier state when the bytes
 * are unchanged, and then sweeps leftover temporaries. Saving goes from encode() to
 * writeStateFile(), which fills and flushes a temporary, renames it over state.json and flushes
 * the folder.
 */
#include "sync/engine/SyncDiskStore.h"

#include "runtime/AtomicFile.h"
#include "runtime/JsonCoding.h"
#include "runtime/JsonDocument.h"
#include "runtime/MainThread.h"
#include "sync/engine/SyncDiskFailure.h"
#include "syncrecords/SyncFailure.h"
#include "syncrecords/SyncHTTPFailure.h"
#include "sync/engine/SyncStateEnvelope.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cantomelle {

namespace {

using Kind = SyncDiskFailure::Kind;

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr qint64 chunkBytes = 65'536;
constexpr const char stateName[] = "state.json";
constexpr const char temporaryPrefix[] = ".state-";
constexpr const char temporarySuffix[] = ".tmp";

[[noreturn]] void failSystem()
{
    // errno is read here, so no other library call may come between the failed call and this one.
    failDisk(Kind::system, errno);
}

bool hasNoGroupOrOtherBits(const struct stat& st)
{
    // Mode 0600 gives 0600 & 0077 = 0 and passes; 0640 leaves 0040 and is refused. The owner must
    // be the effective user as well.
    return (st.st_mode & 0077) == 0 && st.st_uid == ::geteuid();
}

void checkOwnedFile(const struct stat& st)
{
    // A link count other than 1 means that the same content is reachable under another name, or
    // that the file has already been unlinked.
    if (!S_ISREG(st.st_mode) || st.st_nlink != 1 || !hasNoGroupOrOtherBits(st))
        failDisk(Kind::invalidFile);
}

struct stat checkOwnedFile(int fd)
{
    struct stat st { };
    if (::fstat(fd, &st) != 0)
        failSystem();
    checkOwnedFile(st);
    return st;
}

FileDescriptor openAt(int folder, const char* name, int flags, mode_t mode = 0)
{
    const int fd = ::openat(folder, name, flags, mode);
    if (fd < 0)
        failSystem();
    return FileDescriptor(fd);
}

// The middle of ".state-<uuid>.tmp", when the name has that shape.
bool isTemporaryName(std::string_view name)
{
    const std::string_view prefix = temporaryPrefix;
    const std::string_view suffix = temporarySuffix;
    // The length test keeps prefix and suffix from overlapping and the subtraction below from
    // wrapping: they take 7 and 4 characters, so a name under 11 is refused.
    if (name.size() < prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
        return false;
    const std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    return parseUuid(QString::fromUtf8(middle.data(), qsizetype(middle.size()))).has_value();
}

QString decodingCause(const JsonDecodingError& e)
{
    return QStringLiteral("decoding failed at key '%1'").arg(e.key());
}

// Turns the three ways a file can fail to decode into one kind, unreadable, with the cause kept
// for the log. Parsing reports failure by an empty result, the envelope by exceptions; exceptions
// of other types pass through unchanged.
SyncDeviceState decodeFile(QByteArray bytes)
{
    auto document = JsonDocument::parse(std::move(bytes));
    if (!document)
        throw SyncDiskFailureError({ Kind::unreadable }, QStringLiteral("not JSON"));
    try {
        return SyncStateEnvelope::decode(document->root());
    } catch (const JsonDecodingError& e) {
        throw SyncDiskFailureError({ Kind::unreadable }, decodingCause(e));
    } catch (const SyncFailureError& e) {
        throw SyncDiskFailureError({ Kind::unreadable }, QString::fromLatin1(caseName(e.failure())));
    } catch (const SyncHTTPFailureError& e) {
        // A stored receipt that does not fit its status.
        throw SyncDiskFailureError({ Kind::unreadable }, QString::fromLatin1(caseName(e.failure())));
    }
}

ssize_t systemWrite(int fd, const void* bytes, size_t count)
{
    return ::write(fd, bytes, count);
}

int systemFsync(int fd)
{
    return ::fsync(fd);
}

int systemRenameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    return ::renameat(fromFolder, from, toFolder, to);
}

} // namespace

const SyncDiskCalls& SyncDiskCalls::system()
{
    // File and folder flushes share one function but have separate slots, so a test can make the
    // folder flush fail alone.
    static const SyncDiskCalls calls { systemWrite, systemFsync, systemRenameat, systemFsync };
    return calls;
}

SyncDiskStore::SyncDiskStore(const QUrl& root, const QUuid& accountID)
    : m_accountID(accountID), m_calls(std::make_shared<SyncDiskCalls>(SyncDiskCalls::system()))
{
    if (!root.isLocalFile() || !QDir::isAbsolutePath(root.toLocalFile()))
        failDisk(Kind::invalidLocation);
    // Cleaned so that different spellings give one path: "/a/b/../c/" becomes "/a/c".
    m_root = QDir::cleanPath(root.toLocalFile());
    m_directory = m_root + QLatin1Char('/') + accountID.toString(QUuid::WithoutBraces).toLower();
}

void SyncDiskStore::setCallsForTesting(const SyncDiskCalls& calls)
{
    // A new object is put in place rather than the old one changed, so a copy of the store made
    // earlier keeps its calls.
    m_calls = std::make_shared<SyncDiskCalls>(calls);
}

std::unique_ptr<SyncDiskStore::Locked> SyncDiskStore::lock() const
{
    Q_ASSERT(!isMainThread());
    // A missing root is made private; an existing one is left as it is, since only the
    // account folder below it holds anything and that folder is checked.
    if (auto made = ensureFolder(m_root, 0700); !made.ok())
        throw FileFailure(made.error());
    auto locked = std::make_unique<Locked>();
    locked->m_root = FileDescriptor(::open(QFile::encodeName(m_root).constData(), folderFlags));
    if (!locked->m_root.isOpen())
        failSystem();
    const QByteArray name = m_accountID.toString(QUuid::WithoutBraces).toLower().toLatin1();
    // An existing folder is fine at this point, but mkdirat leaves its mode and owner as they
    // were; that is why the opened folder is checked below.
    if (::mkdirat(locked->m_root.get(), name.constData(), 0700) != 0 && errno != EEXIST)
        failSystem();
    // Opened relative to the root's descriptor and without following a link, so the folder checked
    // next is the very one that later calls work in.
    locked->m_folder = openAt(locked->m_root.get(), name.constData(), folderFlags);
    struct stat st { };
    if (::fstat(locked->m_folder.get(), &st) != 0)
        failSystem();
    if (!hasNoGroupOrOtherBits(st))
        throw SyncDiskFailureError({ Kind::invalidFile },
            QStringLiteral("the account folder %1 is not this user's private folder").arg(m_directory));
    // The lock sits on a file of its own because each save puts a new file under the name
    // state.json; a lock on the old one would not hold back somebody who opens the new one.
    locked->m_lock = openAt(
        locked->m_folder.get(), ".lock", O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CREAT | O_CLOEXEC, 0600);
    checkOwnedFile(locked->m_lock.get());
    // A signal can interrupt the wait, which is then simply taken up again. Since each call opens
    // .lock anew, two operations within this process exclude each other too.
    while (::flock(locked->m_lock.get(), LOCK_EX) != 0) {
        if (errno != EINTR)
            failSystem();
    }
    // Closing the lock's descriptor, first of the three, releases the lock.
    return locked;
}

std::optional<QByteArray> SyncDiskStore::readStateFile(const Locked& locked, const QByteArray* expected) const
{
    Q_ASSERT(!isMainThread());
    // O_NONBLOCK matters if the name belongs to a pipe: the open returns at once and the type
    // check below refuses it, instead of waiting for a writer.
    const int fd = ::openat(locked.folder(), stateName, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        failSystem();
    }
    const FileDescriptor file(fd);
    // Checks the opened descriptor, not the name, so the file tested is the file read.
    const struct stat st = checkOwnedFile(fd);
    // While the chunks match `expected` nothing is kept; from the first that differs the bytes
    // are gathered, with room for the size the file had when opened.
    QByteArray bytes;
    bool same = expected != nullptr;
    qint64 size = 0;
    QByteArray chunk(chunkBytes, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(fd, chunk.data(), size_t(chunk.size()));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            failSystem();
        }
        if (n == 0)
            break;
        // Counted from the bytes really read, since the file's reported size may be out of date.
        // Exactly maximumBytes still passes.
        if (size + n > maximumBytes)
            failDisk(Kind::tooLarge);
        // With 100,000 expected bytes, an equal file matches in chunks of, say, 65,536 and 34,464
        // and nothing is copied. The length test comes first so that memcmp stays within the
        // expected array.
        if (same && size + n <= expected->size()
            && std::memcmp(chunk.constData(), expected->constData() + size, size_t(n)) == 0) {
            size += n;
            continue;
        }
        if (same || bytes.isNull()) {
            // At the first difference the prefix matched so far is copied from `expected`, as it
            // was not kept when read. Without an expected array this branch runs once, for the
            // first chunk, merely to reserve room.
            bytes.reserve(qsizetype(std::min<qint64>(std::max<qint64>(st.st_size, size + n), maximumBytes)));
            if (same)
                bytes.append(expected->constData(), qsizetype(size));
            same = false;
        }
        bytes.append(chunk.constData(), n);
        size += n;
    }
    // A file that ended early but matched so far is a shorter prefix of `expected`, hence a
    // different content with its own array.
    if (same)
        return size == expected->size() ? *expected : expected->left(qsizetype(size));
    return bytes;
}

SyncDiskStore::Content SyncDiskStore::loadLocked(const Locked& locked, Content* last) const
{
    std::optional<QByteArray> bytes = readStateFile(locked, last ? &last->bytes : nullptr);
    if (!bytes)
        failDisk(Kind::missing);
    Content content { std::move(*bytes), {} };
    // Sharing data is the sign that readStateFile found the file unchanged, so no second
    // comparison is needed. The state is moved out of `last`, which the caller must not rely on
    // afterwards, even if the sweep throws.
    if (last && content.bytes.isSharedWith(last->bytes)) {
        content.state = std::move(last->state);
    } else {
        content.state = decodeFile(content.bytes);
        if (content.state.accountID() != m_accountID)
            throw SyncDiskFailureError({ Kind::unreadable }, QStringLiteral("wrongAccount"));
        try {
            content.state.validate();
        } catch (const SyncFailureError& e) {
            throw SyncDiskFailureError({ Kind::unreadable }, QString::fromLatin1(caseName(e.failure())));
        }
    }
    // Runs after the state has passed its checks, so an unreadable state file leaves the
    // temporaries where they are. A failing sweep fails the load.
    sweepTemporaryFiles(locked);
    return content;
}

QByteArray SyncDiskStore::encode(const SyncDeviceState& state, qsizetype expectedBytes) const
{
    // A wrong or invalid state is the caller's error and leaves as a SyncFailure; the disk failure
    // below is kept for the size.
    if (state.accountID() != m_accountID)
        fail(SyncFailure::wrongAccount);
    state.validate();
    QByteArray bytes = SyncStateEnvelope::encode(state, expectedBytes);
    if (bytes.size() > maximumBytes)
        failDisk(Kind::tooLarge);
    return bytes;
}

void SyncDiskStore::writeStateFile(const Locked& locked, const QByteArray& bytes) const
{
    Q_ASSERT(!isMainThread());
    if (bytes.size() > maximumBytes)
        failDisk(Kind::tooLarge);
    const QByteArray name = temporaryPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toLatin1()
        + temporarySuffix;
    const int folder = locked.folder();
    // O_EXCL makes the call fail rather than reuse a file that already has this name.
    FileDescriptor file = openAt(folder, name.constData(), O_WRONLY | O_NOFOLLOW | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // After a rename the name is gone and this removes nothing.
    struct Remove {
        int folder;
        const char* name;
        ~Remove() { ::unlinkat(folder, name, 0); }
    } const remove { folder, name.constData() };

    const char* next = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        // A write may take fewer bytes than offered: of 100 it may take 60, and the next turn
        // offers the other 40.
        const ssize_t n = m_calls->write(file.get(), next, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            failSystem();
        // Zero bytes without an error would repeat forever, and errno says nothing about it, so
        // EIO stands in.
        if (n == 0)
            failDisk(Kind::system, EIO);
        next += n;
        left -= n;
    }
    // The content must reach the disk before the rename; otherwise a crash could leave the name
    // state.json on a file whose bytes were never stored.
    if (m_calls->fsync(file.get()) != 0)
        failSystem();
    if (m_calls->renameat(folder, name.constData(), folder, stateName) != 0)
        failSystem();
    file.close();
    // The rename itself is an entry in the folder and needs its own flush. Readers already see the
    // new file here, so the failure must not look like an unchanged state.
    if (m_calls->fsyncFolder(folder) != 0)
        failDisk(Kind::commitUncertain);
}

void SyncDiskStore::sweepTemporaryFiles(const Locked& locked) const
{
    Q_ASSERT(!isMainThread());
    // closedir closes the descriptor it was given, so it gets a duplicate and the one in `locked`
    // stays open.
    const int listed = ::dup(locked.folder());
    if (listed < 0)
        failSystem();
    DIR* folder = ::fdopendir(listed);
    if (!folder) {
        // Saved first, because close may change errno.
        const int code = errno;
        ::close(listed);
        failDisk(Kind::system, code);
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> closing(folder, ::closedir);
    // The descriptor's position is shared with the dup; start from the first entry.
    ::rewinddir(folder);
    for (;;) {
        // readdir returns null both at the end and on an error; clearing errno beforehand tells
        // them apart.
        errno = 0;
        const dirent* entry = ::readdir(folder);
        if (!entry) {
            if (errno != 0)
                failSystem();
            return;
        }
        if (!isTemporaryName(entry->d_name))
            continue;
        struct stat st { };
        if (::fstatat(locked.folder(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            failSystem();
        // A matching name is not enough: an entry that is not this user's private regular file
        // stops the sweep and is left in place.
        checkOwnedFile(st);
        if (::unlinkat(locked.folder(), entry->d_name, 0) != 0)
            failSystem();
    }
}

} // namespace cantomelle
