#pragma once

#include "account/AuthLocalStorage.h"
#include "account/AuthSessionRecord.h"
#include "runtime/SerialQueue.h"

#include <memory>
#include <mutex>
#include <optional>

namespace cantomelle {

// The account storage the auth client and the adapter go through: one round trip at a time,
// every write and removal read back, a stored session that must decode, and a flag that
// remembers any failed step until the adapter's next operation begins, so that an operation
// fails as a whole even where the client shrugged a storage error off. The flags `active`
// and `failed` have a lock of their own, never held across a round trip. Main thread; made
// with std::make_shared.
class CheckedAuthStorage final : public AuthLocalStorage, public std::enable_shared_from_this<CheckedAuthStorage> {
public:
    static inline const QString sessionKey = QStringLiteral("cantomelle-account-v1");
    static inline const QString verifierKey = QStringLiteral("cantomelle-account-v1-code-verifier");
    static inline const QString deletionMarkerKey = QStringLiteral("cantomelle-account-deletion-v1");

    explicit CheckedAuthStorage(std::shared_ptr<AuthLocalStorage> underlying);

    QCoro::Task<void> store(QString key, QByteArray value) override;
    QCoro::Task<std::optional<QByteArray>> retrieve(QString key) override;
    QCoro::Task<void> remove(QString key) override;

    // The stored session as far as it decodes, nothing else judged or flagged: a sign-out
    // has to get through a session that no longer decodes.
    QCoro::Task<std::optional<AuthSessionRecord>> peekSession();
    // Throws `storageUnavailable` unless the stored session has the same tokens and user.
    QCoro::Task<void> verifiedSession(AuthSessionRecord session);
    // `deletedCredentialClearFailed` for a marker "confirmed", `deletionUnconfirmed` for any
    // other marker; nothing without one.
    QCoro::Task<void> checkDeletionMarker();
    // None removes the marker, false writes "pending", true "confirmed".
    QCoro::Task<void> writeDeletionMarker(std::optional<bool> confirmed);
    // Throws `storageUnavailable` when any of the three items is still there.
    QCoro::Task<void> checkLocalClear();

    // False, changing nothing, while an operation runs; else marks one running and clears
    // `failed`.
    bool begin();
    void end();
    bool failed() const;

private:
    void markFailed();
    [[noreturn]] void fail();

    std::shared_ptr<AuthLocalStorage> m_underlying;
    SerialQueue m_roundTrips;
    mutable std::mutex m_flagLock;
    bool m_active = false;
    bool m_failed = false;
};

} // namespace cantomelle
