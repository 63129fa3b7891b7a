#pragma once

#include "account/AccountAuthenticating.h"
#include "account/AuthClient.h"
#include "account/CheckedAuthStorage.h"
#include "net/BackendConfiguration.h"
#include "net/HttpExchange.h"

#include <functional>
#include <memory>

namespace cantomelle {

// The one place the account meets the auth backend. Around the client it adds one
// operation at a time (`busy` otherwise), the refusal of every session while a deletion
// marker is kept, proof that what the client stored is in the keyring (any failed storage
// step fails the whole operation as `storageUnavailable`), and a check of every session it
// hands out against the server's user and the token's claims. Main thread; made with
// `make`, held by std::shared_ptr.
class BackendAuthAdapter final : public AccountAuthenticating, public std::enable_shared_from_this<BackendAuthAdapter> {
public:
    // Removes every item of the account's service.
    using ClearStorage = std::function<QCoro::Task<void>()>;

    // Throws AccountError `invalidConfiguration` for a backend without a base URL or with a
    // publishable key that may not be sent, and when no secure random source can be had.
    static std::shared_ptr<BackendAuthAdapter> make(const BackendConfiguration& configuration,
        std::shared_ptr<AuthLocalStorage> storage, ClearStorage clearStorage, HttpExchange exchange);

    QCoro::Task<std::optional<CloudEditingSession>> currentSession(CancelToken cancel) override;
    QCoro::Task<std::optional<CloudEditingSession>> refreshSession(CancelToken cancel) override;
    QCoro::Task<void> sendSignInLink(QString email, CancelToken cancel) override;
    QCoro::Task<CloudEditingSession> exchangeCallback(QString url, CancelToken cancel) override;
    QCoro::Task<CloudEditingSession> signInWithGoogleIDToken(
        QString idToken, QString nonce, CancelToken cancel) override;
    QCoro::Task<QUrl> hostedGoogleURL() override;
    QCoro::Task<void> writeDeletionMarker(std::optional<bool> confirmed) override;
    QCoro::Task<void> signOut(CancelToken cancel) override;
    QCoro::Task<void> clearLocalSession(CancelToken cancel) override;

    const std::shared_ptr<CheckedAuthStorage>& storage() const { return m_storage; }

    struct Private;
    BackendAuthAdapter(Private, QUrl base, QString issuer, QString scheme, std::shared_ptr<CheckedAuthStorage> storage,
        ClearStorage clearStorage, AuthClient client);

private:
    template <class T, class... Args>
    QCoro::Task<T> exclusive(QCoro::Task<T> (BackendAuthAdapter::*body)(Args...), Args... args);

    QCoro::Task<std::optional<CloudEditingSession>> currentBody(bool renew, CancelToken cancel);
    QCoro::Task<void> sendLinkBody(QString email, CancelToken cancel);
    QCoro::Task<CloudEditingSession> exchangeBody(QString url, CancelToken cancel);
    QCoro::Task<CloudEditingSession> googleBody(QString idToken, QString nonce, CancelToken cancel);
    QCoro::Task<QUrl> hostedGoogleBody();
    QCoro::Task<void> markerBody(std::optional<bool> confirmed);
    QCoro::Task<void> markerCheckBody();
    QCoro::Task<void> localSignOutBody(CancelToken cancel);
    QCoro::Task<CloudEditingSession> verify(AuthSessionRecord session, CancelToken cancel);

    QUrl m_base;
    QString m_issuer;
    QString m_scheme;
    std::shared_ptr<CheckedAuthStorage> m_storage;
    ClearStorage m_clearStorage;
    AuthClient m_client;
};

} // namespace cantomelle
