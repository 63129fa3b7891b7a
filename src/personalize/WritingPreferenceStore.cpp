/*
 * Runs each access to the stored writing preference as one locked transaction: open the folder,
 * take the lock, read, apply the change, then write, flush or leave the file alone. Both load and
 * the transact template end in run, which holds that order. The standard factory only works out
 * the path and the seed, so the folder is first opened by a transaction. currentState and
 * readCurrentState sit on top and turn failures into the fallback state, the second one on a
 * worker.
 */
#include "personalize/WritingPreferenceStore.h"

#include "runtime/AtomicFile.h"
#include "runtime/Background.h"
#include "runtime/BundleInfo.h"
#include "runtime/FileDescriptor.h"
#include "runtime/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <fcntl.h>

namespace cantomelle {

namespace {

// Compared with a QString size, which counts UTF-16 units. These equal bytes here because
// folderURL admits ASCII characters only.
constexpr qsizetype maxBundleIdentifierBytes = 200;

[[noreturn]] void fail(WritingPreferenceFailure failure)
{
    throw WritingPreferenceError(failure);
}

// The ranges are spelled out because QChar's own letter test would also admit letters outside
// ASCII. No slash is in the set, so an accepted identifier stays a single path component.
bool isFolderNameCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'-';
}

// Missing metadata is within the limit, and so is a size exactly at it.
bool syncMetadataTooLarge(const WritingPreferenceState& state)
{
    return state.syncMetadata && state.syncMetadata->size() > WritingPreferenceState::maxSyncMetadataBytes;
}

} // namespace

WritingPreferenceLocation WritingPreferenceLocation::standard()
{
    return {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), BundleInfo::bundleIdentifier()};
}

WritingPreferenceStore::WritingPreferenceStore(QString root, WritingPreferenceState seed,
                                               std::chrono::milliseconds lockPatience)
    : m_root(std::move(root)), m_encodedRoot(QFile::encodeName(m_root)), m_seed(std::move(seed)),
      m_lockPatience(lockPatience)
{
}

QString WritingPreferenceStore::folderURL(const QString& applicationSupport, const QString& bundleIdentifier)
{
    const bool validLength = !bundleIdentifier.isEmpty() && bundleIdentifier.size() <= maxBundleIdentifierBytes;
    // "." and ".." consist of allowed characters, so they need their own test. With "/data" and
    // ".." the result would be "/data/../WritingPreferences", which cleanPath in standard would
    // shorten to "/WritingPreferences".
    if (!validLength || !std::all_of(bundleIdentifier.begin(), bundleIdentifier.end(), isFolderNameCharacter)
        || bundleIdentifier == QLatin1String(".") || bundleIdentifier == QLatin1String(".."))
        fail(WritingPreferenceFailure::unavailable);
    return applicationSupport + u'/' + bundleIdentifier + QStringLiteral("/WritingPreferences");
}

WritingPreferenceStore WritingPreferenceStore::standard(const UserDefaults& defaults,
                                                        const WritingPreferenceLocation& location)
{
    // Tested before the path is joined: an empty folder would give "/" plus the identifier, which
    // is absolute and would pass the check below.
    if (location.applicationSupport.isEmpty())
        fail(WritingPreferenceFailure::unavailable);
    const QString folder = folderURL(location.applicationSupport, location.bundleIdentifier);
    WritingPreferenceState seed =
        WritingPreferenceState::fromLegacyStyle(defaults.string(QStringLiteral("cleanupStyle")).value, true);
    // A relative folder would depend on the process's working directory.
    if (!QDir::isAbsolutePath(folder))
        fail(WritingPreferenceFailure::unavailable);
    return WritingPreferenceStore(QDir::cleanPath(folder), std::move(seed));
}

WritingPreferenceState WritingPreferenceStore::currentState(const UserDefaults& defaults,
                                                            const WritingPreferenceLocation& location)
{
    // The try covers both building the store and loading it, so a refused identifier and an
    // unreadable file give the same answer.
    try {
        return standard(defaults, location).load();
    } catch (const std::exception&) {
        return WritingPreferenceState::fallback();
    }
}

QCoro::Task<WritingPreferenceState> WritingPreferenceStore::readCurrentState(const UserDefaults& defaults,
                                                                            WritingPreferenceLocation location)
{
    // Stays empty when the store cannot be built; the job then answers with the fallback, so the
    // caller gets a task either way. `defaults` is used only before the return and is not captured
    // by the job.
    std::optional<WritingPreferenceStore> store;
    try {
        store = standard(defaults, location);
    } catch (const std::exception&) {
    }
    // Not a coroutine itself, so the store is moved straight into the worker's job.
    return runInBackground([store = std::move(store)] {
        try {
            return store ? store->load() : WritingPreferenceState::fallback();
        } catch (const std::exception&) {
            return WritingPreferenceState::fallback();
        }
    });
}

WritingPreferenceState WritingPreferenceStore::load(const CancelToken& token) const
{
    // The lambda returns void, so transact hands back the bare state. With flushing off, reading
    // an existing file neither rewrites nor syncs it.
    return transact(false, [](WritingPreferenceState&) {}, token);
}

FileDescriptor WritingPreferenceStore::openFolder() const
{
    const auto open = [&] {
        // O_DIRECTORY refuses anything but a folder, and O_NOFOLLOW refuses a symbolic link as the
        // last path component; links further up are still followed.
        return FileDescriptor(::open(m_encodedRoot.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    };
    FileDescriptor folder = open();
    // Made only when it cannot be opened: every transaction after the first finds it. A
    // failed open goes through the making, so what cannot be made is refused as before.
    if (folder.isOpen())
        return folder;
    if (auto made = ensureFolder(m_root, 0700); !made.ok())
        throw WritingPreferenceFolderError(made.error());
    // This second attempt may fail too; run tests the descriptor before using it.
    return open();
}

WritingPreferenceState WritingPreferenceStore::run(bool flushIfUnchanged, const Change& change,
                                                   const CancelToken& token) const
{
    // Declared in this order so that the lock is released, then the lock file closed, then
    // the folder closed, on every path.
    const FileDescriptor folder = openFolder();
    // The check looks at the open descriptor, and the later steps work relative to it, so renaming
    // the path meanwhile does not swap the folder under the transaction.
    if (!folder.isOpen() || !isOwnFolder(folder.get()))
        fail(WritingPreferenceFailure::unavailable);
    // O_NONBLOCK: a FIFO planted under the name must not hang the open.
    const FileDescriptor lockFile(
        ::openat(folder.get(), "writing.lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600));
    if (!lockFile.isOpen() || !ownPlainFileSize(lockFile.get()) || !lockExclusively(lockFile.get(), m_lockPatience))
        fail(WritingPreferenceFailure::unavailable);
    // The lock was already taken in the condition above; this object is there for its release on
    // later exits, exceptions included.
    const ExclusiveLock held(lockFile.get());

    // The only cancellation test: a cancel during the wait for the lock is noticed here, and a
    // later one no longer stops the write.
    if (token.isCancelled())
        throw Cancelled();

    const std::optional<WritingPreferenceState> stored = read(folder.get());
    const WritingPreferenceState before = stored ? *stored : m_seed;
    if (syncMetadataTooLarge(before))
        fail(WritingPreferenceFailure::corrupt);

    WritingPreferenceState working = before;
    change(working);
    if (syncMetadataTooLarge(working))
        fail(WritingPreferenceFailure::corrupt);
    // Done before the write so that the file carries the new revision.
    if (working != before)
        working.revision = QUuid::createUuid();

    // With no file, the seed is written even when the change did nothing, and it then keeps its
    // own revision.
    if (!stored || working != *stored)
        write(working, folder.get());
    else if (flushIfUnchanged)
        flushExisting(folder.get());
    return working;
}

} // namespace cantomelle
