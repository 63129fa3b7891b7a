#pragma once

#include "account/AccountAuthenticating.h"
#include "account/AccountEditor.h"
#include "account/AccountState.h"
#include "account/CleanupConsentState.h"

#include <QObject>
#include <QUuid>

#include <memory>
#include <optional>

namespace cantomelle {

// The owner of the account's live session: it admits one account operation at a time, runs
// it against the auth adapter and keeps what results — the verified session, the account
// and consent states and the identity other parts bind to. The editor is always told before
// the session's own fields change. An admitted operation reports through `state`, never by
// throwing; only the entry checks and `busy` reach the caller. Main thread.
class AccountSession final : public QObject {
public:
    struct Operation {
        enum class Kind { refresh, send, exchange, googleIDToken, restore };

        Kind kind = Kind::restore;
        // For `refresh`: a silent renewal with the refresh token, else a reload.
        bool renewing = false;
        // The address, the callback URL or the ID token.
        QString text;
        QString nonce;

        static Operation restore() { return { Kind::restore }; }
        static Operation refresh(bool renewing) { return { Kind::refresh, renewing }; }
    };

    AccountSession(
        std::shared_ptr<AccountAuthenticating> auth, std::shared_ptr<AccountEditor> editor, QObject* parent = nullptr);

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

private:
    QCoro::Task<void> runOperation(Operation operation, QUuid generation, CancelToken cancel);
    QCoro::Task<void> reloadSession(QUuid generation, bool renewing, CancelToken cancel);
    QCoro::Task<std::optional<CloudEditingSession>> callAdapter(const Operation& operation, CancelToken cancel);
    void operationFailed(std::exception_ptr error, const QUuid& generation);
    void reloadFailed(std::exception_ptr error, const QUuid& generation, bool renewing);
    void setVerifiedSession(std::optional<CloudEditingSession> session);
    // Clears the deletion lock of a signed-out account for a new sign-in.
    void unlockForSignIn();

    std::shared_ptr<AccountAuthenticating> m_auth;
    std::shared_ptr<AccountEditor> m_editor;
    bool m_deletionLocked = false;
    QUuid m_sessionIdentity = QUuid::createUuid();
    std::optional<CloudEditingSession> m_verifiedSession;
    QUuid m_consentRevision = QUuid::createUuid();
    CleanupConsentState m_cleanupConsent = CleanupConsentState::disabled();
    QUuid m_generation = QUuid::createUuid();
    QUuid m_authEpoch = QUuid::createUuid();
    // The running operation's token.
    std::optional<CancelToken> m_active;
    AccountState m_state = AccountState::signedOut();
};

} // namespace cantomelle
