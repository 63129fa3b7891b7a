#pragma once

#include "account/AuthSessionRecord.h"
#include "account/CheckedAuthStorage.h"
#include "net/HttpReply.h"
#include "net/HttpRequest.h"

#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace cantomelle {

// The auth backend's client, for exactly the calls the account needs, in the PKCE flow:
// the session and the code verifier live in `storage` under its keys, and every request
// goes out through `send`. Failures: AuthApiError for a refused call, AccountError
// `unavailable` for a reply it cannot read or a code without its verifier, whatever
// `send` or the storage throws. Main thread.
class AuthClient {
public:
    using Send = std::function<QCoro::Task<HttpReply>(HttpRequest)>;

    AuthClient(
        QUrl base, QByteArray publishableKey, QString scheme, std::shared_ptr<CheckedAuthStorage> storage, Send send);

    QCoro::Task<std::optional<AuthSessionRecord>> storedSession();
    // `stored` while it has not expired, else renewed.
    QCoro::Task<AuthSessionRecord> validSession(AuthSessionRecord stored, CancelToken cancel);
    // Renewed with the stored refresh token.
    QCoro::Task<AuthSessionRecord> refresh(CancelToken cancel);
    // The user the server says the token belongs to.
    QCoro::Task<AuthSessionRecord::User> user(QString accessToken, CancelToken cancel);
    // A sign-in link to `email`, creating the user when there is none.
    QCoro::Task<void> signInWithOtp(QString email, CancelToken cancel);
    // The callback's code with the verifier kept when the sign-in began.
    QCoro::Task<AuthSessionRecord> exchangeCode(QString code, CancelToken cancel);
    QCoro::Task<AuthSessionRecord> signInWithIdToken(
        QString provider, QString idToken, QString nonce, CancelToken cancel);
    // The hosted sign-in of `provider`, with a new verifier kept for its callback.
    QCoro::Task<QUrl> authorizeURL(QString provider);
    // Tells the server this device signs out; a failure there is the caller's to ignore.
    QCoro::Task<void> signOutLocal(CancelToken cancel);

private:
    HttpRequest request(const QByteArray& method, const QString& path, const QString& query, QByteArray body,
        const CancelToken& cancel) const;
    QCoro::Task<AuthSessionRecord> grant(QString grantType, QByteArray body, CancelToken cancel);
    // The S256 challenge of a new verifier, which is kept first.
    QCoro::Task<QString> newChallenge();
    QString redirectQuery() const;

    QUrl m_base;
    QByteArray m_publishableKey;
    QString m_scheme;
    std::shared_ptr<CheckedAuthStorage> m_storage;
    Send m_send;
};

} // namespace cantomelle
