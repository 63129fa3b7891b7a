#pragma once

#include "account/AccountAuthenticating.h"
#include "account/AccountDeletionTransport.h"
#include "account/AccountEditor.h"
#include "account/AccountState.h"
#include "account/BoundRequestError.h"
#include "account/CleanupConsentState.h"
#include "account/CleanupConsentTransport.h"
#include "account/ConsentMemory.h"
#include "account/RevocationMemory.h"
#include "runtime/OneShot.h"
#include "sync/client/SyncConfiguration.h"

#include <QObject>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace cantomelle {

class SyncClient;

// The owner of the account's live session: it admits one account operation at a time, runs
// it against the auth adapter and keeps what results — the verified session, the account
// and consent states and the identity other parts bind to. The editor is always told before
// the session's own fields change. An admitted operation reports through `state`, never by
// throwing; only the entry checks and `busy` reach the caller. Main thread.
class AccountSession final : public QObject {
public:
    struct Operation {
        enum class Kind { refresh, send, exchange, googleIDToken, consent, restore };

        Kind kind = Kind::restore;
        // For `refresh`: a silent renewal with the refresh token, else a reload.
        bool renewing = false;
        // The address, the callback URL or the ID token.
        QString text;
        QString nonce;
        // For `consent`.
        bool cloud = false;
        bool dictionary = false;
        QUuid revision;

        static Operation restore() { return { Kind::restore }; }
        static Operation refresh(bool renewing) { return { Kind::refresh, renewing }; }
    };

    // What the session sends consent and deletion with, and remembers them in.
    struct Services {
        std::optional<CleanupConsentTransport> consentTransport;
        std::optional<AccountDeletionTransport> deletionTransport;
        ConsentMemory consentMemory = ConsentMemory::inert();
        RevocationMemory revocations = RevocationMemory::inert();
        // Where the accounts' sync state lives; none: this session never syncs.
        std::optional<SyncConfiguration> syncConfiguration;
    };

    // A deletion's ticket: valid while the same sign-in of the same account lasts.
    struct DeletionConfirmation {
        QUuid identity;
        QUuid generation;

        bool operator==(const DeletionConfirmation& other) const = default;
    };

    AccountSession(std::shared_ptr<AccountAuthenticating> auth, std::shared_ptr<AccountEditor> editor,
        Services services, QObject* parent = nullptr);
    // Without transports, remembering nothing.
    AccountSession(std::shared_ptr<AccountAuthenticating> auth, std::shared_ptr<AccountEditor> editor);

    // Throws AccountError `busy` while an operation runs or the deletion lock holds.
    // Cancelling `cancel` cancels the operation, which still ends before this returns.
    QCoro::Task<void> perform(Operation operation, CancelToken cancel = {});

    // `invalidEmail` unless the trimmed address is at most 254 bytes with an "@" and no
    // space, line break or NUL.
    QCoro::Task<void> sendSignInLink(QString email);
    // `invalidCallback` unless the URL is the program's sign-in callback.
    QCoro::Task<void> exchangeCallback(QString url);
    // `unavailable` unless the token is well formed and the nonce raw.
    QCoro::Task<void> signInWithGoogleToken(QString idToken, QString nonce);
    // The backend's hosted Google sign-in; changes no state.
    QCoro::Task<QUrl> hostedGoogleURL();

    // Grants (cloud) or withdraws (neither) cloud cleanup; the outcome is `cleanupConsent`.
    // Throws `busy` under the deletion lock, for a grant while a withdrawal is unconfirmed and
    // when admission refuses; `invalidConfiguration` for the dictionary without cloud cleanup.
    // A withdrawal holds on this device before the backend is asked.
    QCoro::Task<void> setCleanupConsent(bool cloud, bool dictionary);

    // Copies of the verified session only for the sign-in `identity` names: Cancelled when
    // `cancel` is, else `invalidSession`.
    CloudEditingSession verifiedSessionSnapshot(const QUuid& identity, const CancelToken& cancel = {}) const;
    // The sync client of the verified session, made on the first call and kept until that
    // session changes in any way, a renewal included, when its lease is revoked.
    // `invalidSession` unless signed in, idle and live; `invalidConfiguration` without a sync
    // configuration; what the client's construction throws.
    std::shared_ptr<SyncClient> syncClient();
    bool syncConfigured() const { return m_services.syncConfiguration.has_value(); }
    // The sign-in others may bind to; none unless signed in with a live session.
    std::optional<QUuid> currentIdentity() const;
    std::optional<QString> signedInEmail() const;

    // Whether a bound request only reads, or changes something on the service.
    enum class BoundAccess { reads, changes };

    // Sends through `send`, with a copy of the verified session, a request made for the sign-in
    // `identity` names. Cancelled when `cancel` is; BoundRequestError `accountChanged`, with
    // nothing sent, unless that sign-in is current; whatever `send` throws passes through. A
    // reply that arrives after the sign-in went is dropped: `outcomeUnconfirmed` for a change,
    // `accountChanged` for a read. Other account operations may run while `send` is awaited.
    template <class Reply>
    QCoro::Task<Reply> performContextShare(BoundAccess access, QUuid identity,
        std::function<QCoro::Task<Reply>(CloudEditingSession)> send, CancelToken cancel = {})
    {
        cancel.throwIfCancelled();
        if (identity != currentIdentity())
            throw BoundRequestError(BoundRequestError::Kind::accountChanged);
        QCoro::Task<Reply> sending = send(*m_verifiedSession);
        Reply reply = co_await std::move(sending);
        if (!stillSignedInAs(identity))
            throw BoundRequestError(access == BoundAccess::changes ? BoundRequestError::Kind::outcomeUnconfirmed
                                                                   : BoundRequestError::Kind::accountChanged);
        co_return reply;
    }

    // `invalidSession` unless signed in, idle and live.
    DeletionConfirmation prepareDeletion() const;
    // Returns once the server confirmed and this device no longer holds the connection; every
    // failure is thrown and left in `state`. Keeps the deletion marker while the outcome is open.
    QCoro::Task<void> deleteAccount(DeletionConfirmation confirmation, CancelToken cancel = {});
    // Removes the saved connection after an open deletion without asking the server again.
    QCoro::Task<void> finishDeletionRecovery();
    // Throws `busy` under the deletion lock or a second time; `storageUnavailable` for any
    // failure of the keyring.
    QCoro::Task<void> signOut();

    const AccountState& state() const { return m_state; }
    const CleanupConsentState& cleanupConsent() const { return m_cleanupConsent; }
    const std::optional<CloudEditingSession>& verifiedSession() const { return m_verifiedSession; }
    // Drawn anew only when the verified session's account or sign-in changes.
    QUuid sessionIdentity() const { return m_sessionIdentity; }
    QUuid generation() const { return m_generation; }
    QUuid authEpoch() const { return m_authEpoch; }
    QUuid consentRevision() const { return m_consentRevision; }
    bool deletionLocked() const { return m_deletionLocked; }
    bool isActive() const { return m_active.has_value(); }
    bool isSigningOut() const { return m_signingOut; }
    // The last connection check could not reach the server (offline or unavailable) and kept the
    // session, which is still good; none once an operation reached it or started afresh.
    const std::optional<AccountError::Kind>& unreachable() const { return m_unreachable; }

private:
    struct Active {
        CancelToken cancel;
        OneShot<> ended;
    };

    QCoro::Task<void> runOperation(Operation operation, QUuid generation, CancelToken cancel);
    QCoro::Task<void> sendConsent(bool cloud, bool dictionary, QUuid revision, QUuid generation, CancelToken cancel);
    void consentFailed(std::exception_ptr error, bool cloud, const QUuid& revision, const QUuid& generation,
        const CancelToken& cancel);
    // After a restore or sign-in: an unconfirmed withdrawal of this account is sent again,
    // else a restore sends the remembered grant of the same sign-in again.
    QCoro::Task<void> resendConsent(Operation::Kind kind, QUuid generation, CancelToken cancel);
    // Cancels the running operation and waits for its end.
    QCoro::Task<void> endActive();
    void withdrawLocally();
    bool isLive() const;
    // Signed in as `identity`, neither signing out nor held for deletion; expiry aside.
    bool stillSignedInAs(const QUuid& identity) const;
    QCoro::Task<void> reloadSession(QUuid generation, bool renewing, CancelToken cancel);
    QCoro::Task<std::optional<CloudEditingSession>> callAdapter(const Operation& operation, CancelToken cancel);
    void operationFailed(std::exception_ptr error, const QUuid& generation);
    void reloadFailed(std::exception_ptr error, const QUuid& generation, bool renewing);
    void setVerifiedSession(std::optional<CloudEditingSession> session);
    void dropSyncClient();
    // Clears the deletion lock of a signed-out account for a new sign-in.
    void unlockForSignIn();

    std::shared_ptr<AccountAuthenticating> m_auth;
    std::shared_ptr<AccountEditor> m_editor;
    Services m_services;
    bool m_deletionLocked = false;
    QUuid m_sessionIdentity = QUuid::createUuid();
    std::optional<CloudEditingSession> m_verifiedSession;
    std::shared_ptr<SyncClient> m_currentSync;
    QUuid m_consentRevision = QUuid::createUuid();
    CleanupConsentState m_cleanupConsent = CleanupConsentState::disabled();
    QUuid m_generation = QUuid::createUuid();
    QUuid m_authEpoch = QUuid::createUuid();
    std::optional<Active> m_active;
    bool m_signingOut = false;
    AccountState m_state = AccountState::signedOut();
    std::optional<AccountError::Kind> m_unreachable;
};

} // namespace cantomelle
