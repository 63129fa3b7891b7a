#pragma once

#include "runtime/FileDescriptor.h"
#include "sync/engine/SyncDeviceState.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>
#include <sys/types.h>

namespace cantomelle {

// The system calls of a write, replaceable by tests that make one of them fail.
struct SyncDiskCalls {
    ssize_t (*write)(int fd, const void* bytes, size_t count);
    int (*fsync)(int fd);
    int (*renameat)(int fromFolder, const char* from, int toFolder, const char* to);
    int (*fsyncFolder)(int fd);

    static const SyncDiskCalls& system();
};

// One account's state.json, with .lock and the temporaries of interrupted writes, in a folder
// of its own under the root. Every call blocks on the disk or on the lock, so none runs on the
// main thread: SyncStoreQueue runs them as pieces of its turns. Every call is relative to
// descriptors opened without following links, and files and folders that are not this user's
// own are refused.
class SyncDiskStore {
public:
    static constexpr qint64 maximumBytes = 134'217'728;

    // The folders and the lock of one operation, released when this goes.
    class Locked {
    public:
        int folder() const { return m_folder.get(); }

    private:
        friend class SyncDiskStore;
        FileDescriptor m_root;
        FileDescriptor m_folder;
        FileDescriptor m_lock;
    };

    // A state with the bytes of the file it was read from or written as.
    struct Content {
        QByteArray bytes;
        SyncDeviceState state;
    };

    // Throws invalidLocation unless `root` is a local folder. Touches nothing on disk.
    SyncDiskStore(const QUrl& root, const QUuid& accountID);

    const QUuid& accountID() const { return m_accountID; }
    // The account folder: the root and the account's id in lower case.
    const QString& directory() const { return m_directory; }

    // Makes the folders and .lock when missing, then waits for the exclusive lock.
    std::unique_ptr<Locked> lock() const;
    // The bytes of state.json, none when there is none. When they equal `expected`, that very
    // array is given back (sharing its data).
    std::optional<QByteArray> readStateFile(const Locked& locked, const QByteArray* expected = nullptr) const;
    // The state of state.json, which must be there, decode and be this account's valid state;
    // then the temporaries of interrupted writes are removed. When the file holds exactly the
    // bytes of `last`, its state is taken from there: the same bytes decode and check the same.
    Content loadLocked(const Locked& locked, Content* last = nullptr) const;
    // The checked bytes of `state`: this account's, valid and within the size cap.
    QByteArray encode(const SyncDeviceState& state, qsizetype expectedBytes = 0) const;
    // Replaces state.json by `bytes` durably. Before the rename a failure leaves the old file
    // as it was; after it, a failure is commitUncertain.
    void writeStateFile(const Locked& locked, const QByteArray& bytes) const;
    void sweepTemporaryFiles(const Locked& locked) const;

    void setCallsForTesting(const SyncDiskCalls& calls);

private:
    QUuid m_accountID;
    QString m_root;
    QString m_directory;
    std::shared_ptr<const SyncDiskCalls> m_calls;
};

} // namespace cantomelle
