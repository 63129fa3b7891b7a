/*
 * Builds the authorization URL, checks the callback that comes back, and trades its code for an ID
 * token. make derives the two digests and keeps the raw values they came from. authorizationCode
 * compares the callback with the stored state and redirect scheme, and the code it returns is then
 * given to exchangeCode. That method builds the POST with tokenRequest, sends it through the
 * caller's fetch and has the reply decoded. Failures found here are thrown as AccountError.
 */
#include "account/GoogleSignInRequest.h"

#include "net/AccountError.h"
#include "account/GoogleTokenTransport.h"
#include "account/QueryItems.h"
#include "account/RandomToken.h"

#include <QCryptographicHash>
#include <QUrlQuery>

namespace cantomelle {

namespace {

constexpr qsizetype kCodeLimit = 2'048;

[[noreturn]] void fail(AccountError::Kind kind)
{
    throw AccountError(kind);
}

// Leaves ASCII letters, digits and "-._~" as they are and escapes all else, so a code such as
// "4/0A" becomes "4%2F0A" and no "&", "=" or "+" in a value can change the form.
QByteArray formValue(const QString& value)
{
    return QUrl::toPercentEncoding(value, "-._~");
}

bool plainAsciiCode(const QString& code)
{
    if (code.isEmpty() || code.toUtf8().size() > kCodeLimit)
        return false;
    for (const QChar c : code) {
        if (c.unicode() > 0x7f || c.isSpace())
            return false;
    }
    return true;
}

} // namespace

GoogleSignInRequest::GoogleSignInRequest(
    GoogleClient client, QUrl url, QString state, QString verifier, QString nonce, QUrl tokenUrl)
    : m_client(std::move(client)), m_url(std::move(url)), m_state(std::move(state)), m_verifier(std::move(verifier)),
      m_nonce(std::move(nonce)), m_tokenUrl(std::move(tokenUrl))
{
}

GoogleSignInRequest GoogleSignInRequest::make(
    GoogleClient client, QString state, QString verifier, QString nonce, GoogleEndpoints endpoints)
{
    // The hash covers the verifier's text as sent later, not the random bytes behind it. The
    // 32-byte digest becomes 43 characters without padding.
    const QString challenge = urlSafeBase64(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
    // Lower-case hexadecimal, 64 characters. Whoever holds the raw nonce can repeat this hash and
    // compare it with the digest sent here.
    const QString nonceDigest
        = QString::fromLatin1(QCryptographicHash::hash(nonce.toUtf8(), QCryptographicHash::Sha256).toHex());
    QUrlQuery query;
    query.setQueryItems(
        { { QStringLiteral("client_id"), client.clientID() }, { QStringLiteral("redirect_uri"), client.redirectURI() },
            { QStringLiteral("response_type"), QStringLiteral("code") },
            { QStringLiteral("scope"), QStringLiteral("openid email profile") },
            { QStringLiteral("code_challenge"), challenge },
            { QStringLiteral("code_challenge_method"), QStringLiteral("S256") }, { QStringLiteral("state"), state },
            { QStringLiteral("nonce"), nonceDigest }, { QStringLiteral("prompt"), QStringLiteral("select_account") } });
    QUrl url = endpoints.authorization;
    url.setQuery(query);
    // An endpoint without a scheme makes a relative URL, which can still count as valid, so the
    // scheme is tested on its own.
    if (!url.isValid() || url.scheme().isEmpty())
        fail(AccountError::Kind::invalidConfiguration);
    // The query already holds its own copies, so the arguments can be moved from here but no
    // earlier.
    return GoogleSignInRequest(
        std::move(client), std::move(url), std::move(state), std::move(verifier), std::move(nonce), endpoints.token);
}

QString GoogleSignInRequest::authorizationCode(const QString& callback) const
{
    const QUrl url(callback, QUrl::StrictMode);
    // The redirect URI has one slash after the scheme and therefore no host; a callback written
    // with "//" and a host is refused. Schemes ignore case, hence the lower-casing on both sides.
    if (!url.isValid() || url.scheme().toLower() != m_client.redirectScheme().toLower() || !url.host().isEmpty()
        || url.path(QUrl::FullyEncoded) != QLatin1String("/oauth2redirect") || url.hasFragment())
        fail(AccountError::Kind::invalidCallback);
    const std::vector<QueryItem> items = queryItems(url);
    // State is checked before error and code, so a callback that isn't an answer to this request
    // can't even report a cancellation. A missing, valueless or repeated state yields nothing and
    // so differs from m_state.
    if (items.empty() || queryItemValue(QStringLiteral("state"), items) != m_state)
        fail(AccountError::Kind::invalidCallback);
    if (const std::optional<QString> error = queryItemValue(QStringLiteral("error"), items))
        fail(
            *error == QLatin1String("access_denied") ? AccountError::Kind::cancelled : AccountError::Kind::unavailable);
    // The value arrives percent-decoded, and formValue encodes it again for the token request.
    const std::optional<QString> code = queryItemValue(QStringLiteral("code"), items);
    if (!code || !plainAsciiCode(*code))
        fail(AccountError::Kind::invalidCallback);
    return *code;
}

HttpRequest GoogleSignInRequest::tokenRequest(const QString& code) const
{
    HttpRequest request;
    request.method = "POST";
    request.url = m_tokenUrl;
    request.headers = { { "Content-Type", "application/x-www-form-urlencoded" }, { "Accept", "application/json" } };
    // The redirect URI must equal the one in the authorization URL, and the verifier must be the
    // one whose hash was sent there, or the server refuses the code.
    request.body = "grant_type=authorization_code&code=" + formValue(code)
        + "&client_id=" + formValue(m_client.clientID()) + "&redirect_uri=" + formValue(m_client.redirectURI())
        + "&code_verifier=" + formValue(m_verifier);
    request.idleTimeout = Seconds(60.0);
    request.wholeTimeout = Seconds(60.0);
    return request;
}

QCoro::Task<QString> GoogleSignInRequest::exchangeCode(QString code, Fetch fetch) const
{
    // The request is built before the wait, and nothing after the wait reads this object.
    QCoro::Task<HttpReply> sending = fetch(tokenRequest(code));
    const HttpReply reply = co_await sending;
    if (reply.status == 200)
        co_return decodeGoogleIDToken(reply.body);
    // A 404 gives invalidCallback, while 302, 500 and even 201 give unavailable.
    fail(reply.status >= 400 && reply.status <= 499 ? AccountError::Kind::invalidCallback
                                                    : AccountError::Kind::unavailable);
}

bool GoogleSignInRequest::operator==(const GoogleSignInRequest& other) const
{
    return m_client == other.m_client && m_url == other.m_url && m_state == other.m_state
        && m_verifier == other.m_verifier && m_nonce == other.m_nonce;
}

} // namespace cantomelle
