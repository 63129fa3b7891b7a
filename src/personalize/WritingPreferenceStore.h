#pragma once

#include "personalize/WritingPreferenceFailure.h"
#include "personalize/WritingPreferenceState.h"
#include "runtime/CancelToken.h"
#include "runtime/FileDescriptor.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>
#include <type_traits>

namespace cantomelle {

class UserDefaults;

// Where the standard store lives: the user's application data folder and the bundle
// identifier that names the application's folder inside it.
struct WritingPreferenceLocation {
    QString applicationSupport;
    QString bundleIdentifier;

    static WritingPreferenceLocation standard();
};

template <class T>
struct WritingPreferenceTransaction {
    T value;
    // The state as stored after the call.
    WritingPreferenceState state;
};

// The writing preference in `writing.json` beside the lock file `writing.lock`. Every access,
// a plain read included, is one transaction under an exclusive advisory lock, so writers in
// any thread or process never lose each other's changes. The store is a plain value and
// holds no open descriptors.
class WritingPreferenceStore {
public:
    static constexpr qsizetype maxFileBytes = 65536;
    // How long a transaction tries to take the lock from another holder before it fails
    // with `unavailable`; each holder keeps it only for one small read and write.
    static constexpr std::chrono::milliseconds defaultLockPatience{1000};

    using Change = std::function<void(WritingPreferenceState&)>;

    WritingPreferenceStore(QString root, WritingPreferenceState seed,
                           std::chrono::milliseconds lockPatience = defaultLockPatience);

    // The folder `WritingPreferences`, absolute and clean.
    const QString& root() const { return m_root; }
    // The current state while no file exists.
    const WritingPreferenceState& seed() const { return m_seed; }

    // `<applicationSupport>/<bundleIdentifier>/WritingPreferences`. Throws `unavailable`
    // unless the identifier is 1 to 200 ASCII letters, digits, "." or "-" and not "." or "..".
    static QString folderURL(const QString& applicationSupport, const QString& bundleIdentifier);
    // The application's store, seeded from the older "cleanupStyle" default. Creates nothing
    // on disk. Throws `unavailable`.
    static WritingPreferenceStore standard(const UserDefaults& defaults,
                                           const WritingPreferenceLocation& location = WritingPreferenceLocation::standard());
    // The stored state, or the fallback when the store cannot be made or read. Never fails.
    static WritingPreferenceState currentState(const UserDefaults& defaults,
                                               const WritingPreferenceLocation& location = WritingPreferenceLocation::standard());
    // The same read with the lock, the file and a first write on a worker: the seed is taken
    // from `defaults` on the calling thread. Never fails.
    static QCoro::Task<WritingPreferenceState> readCurrentState(const UserDefaults& defaults,
                                                                WritingPreferenceLocation location);

    // Runs `change` on the current state (the stored one, or the seed) under the lock. A state
    // that differs afterwards gets a fresh revision and is written atomically and durably;
    // an unchanged one is left alone, or flushed when `flushIfUnchanged`. Answers the final
    // state, with the change's value when it returns one. Throws WritingPreferenceError,
    // WritingPreferenceFolderError, Cancelled (tested once the lock is held) or whatever the
    // change throws; nothing is written then. Blocks the calling thread for at most the
    // lock patience, one read and one write.
    template <class F>
    auto transact(bool flushIfUnchanged, F&& change, const CancelToken& token = {}) const
    {
        using R = std::invoke_result_t<F&, WritingPreferenceState&>;
        if constexpr (std::is_void_v<R>) {
            return run(flushIfUnchanged, std::forward<F>(change), token);
        } else {
            std::optional<R> value;
            WritingPreferenceState state =
                run(flushIfUnchanged, [&](WritingPreferenceState& s) { value.emplace(change(s)); }, token);
            return WritingPreferenceTransaction<R>{std::move(*value), std::move(state)};
        }
    }

    // A transaction that changes nothing; writes the seed when no file exists yet.
    WritingPreferenceState load(const CancelToken& token = {}) const;

    // The three steps of a transaction, on the open folder descriptor and under its lock.
    // The stored state, or none when there is no file.
    static std::optional<WritingPreferenceState> read(int folder);
    static void write(const WritingPreferenceState& state, int folder);
    // Makes the unchanged file and its folder entry durable.
    static void flushExisting(int folder);

private:
    // The folder, made with its parents when missing; closed when it cannot be opened.
    FileDescriptor openFolder() const;
    WritingPreferenceState run(bool flushIfUnchanged, const Change& change, const CancelToken& token) const;

    QString m_root;
    // Encoded once: every transaction opens it.
    QByteArray m_encodedRoot;
    WritingPreferenceState m_seed;
    std::chrono::milliseconds m_lockPatience;
};

} // namespace cantomelle
