#pragma once

#include "account/GoogleClient.h"
#include "account/GoogleEndpoints.h"
#include "net/HttpReply.h"
#include "net/HttpRequest.h"

#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>

namespace cantomelle {

// One Google authorisation with PKCE: the URL to open, and the reading of its callback and
// the code exchange for an ID token. The state goes out and must come back, the verifier
// goes only to the token endpoint, the raw nonce only to the backend (Google sees its
// SHA-256).
class GoogleSignInRequest {
public:
    using Fetch = std::function<QCoro::Task<HttpReply>(HttpRequest)>;

    // The byte counts of the random values the sign-in draws.
    static constexpr int stateBytes = 32;
    static constexpr int verifierBytes = 48;
    static constexpr int nonceBytes = 32;

    // Throws AccountError `invalidConfiguration` when no URL can be formed.
    static GoogleSignInRequest make(
        GoogleClient client, QString state, QString verifier, QString nonce, GoogleEndpoints endpoints);

    const GoogleClient& client() const { return m_client; }
    const QUrl& url() const { return m_url; }
    const QString& state() const { return m_state; }
    const QString& verifier() const { return m_verifier; }
    const QString& nonce() const { return m_nonce; }

    // The code of a callback to the redirect URI with this request's state. Throws AccountError
    // `invalidCallback`, `cancelled` when the person declined, `unavailable` for another error.
    QString authorizationCode(const QString& callback) const;
    HttpRequest tokenRequest(const QString& code) const;
    // The ID token Google gives for `code`; throws `invalidCallback` for a refusal (400 to
    // 499), `unavailable` for any other status or a reply without a well-formed token, and
    // whatever `fetch` throws.
    QCoro::Task<QString> exchangeCode(QString code, Fetch fetch) const;

    bool operator==(const GoogleSignInRequest& other) const;

private:
    GoogleSignInRequest(GoogleClient client, QUrl url, QString state, QString verifier, QString nonce, QUrl tokenUrl);

    GoogleClient m_client;
    QUrl m_url;
    QString m_state;
    QString m_verifier;
    QString m_nonce;
    QUrl m_tokenUrl;
};

} // namespace cantomelle
