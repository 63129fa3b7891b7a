/*
 * Builds the auth backend's requests, sends them and keeps what they yield in the storage. Code
 * exchange, ID-token sign-in and renewal all end in one grant step, which judges the status, reads
 * the session and stores it before handing it out. A link or hosted sign-in begins by storing a
 * verifier and gives out only its hash; the later code exchange has to find that verifier again.
 * Times here are compared in seconds since 1970, the unit of the session record.
 */
#include "account/AuthClient.h"

#include "net/AccountError.h"
#include "account/AuthApiError.h"
#include "account/AuthUrlChecks.h"
#include "account/RandomToken.h"
#include "runtime/Clock.h"
#include "runtime/Json.h"
#include "runtime/JsonWriter.h"
#include "runtime/ReferenceDate.h"

#include <QCryptographicHash>

namespace cantomelle {

namespace {

constexpr int kVerifierBytes = 48;

double now1970()
{
    return clock().date() + ReferenceDate::secondsFrom1970;
}

// mapAuthError leaves this error alone, so an unreadable reply is not mistaken for a session the
// backend has refused.
[[noreturn]] void unreadable()
{
    throw AccountError(AccountError::Kind::unavailable);
}

void throwUnlessSuccess(const HttpReply& reply)
{
    if (reply.status < 200 || reply.status > 299)
        throw AuthApiError(reply.status);
}

// Reserved characters are escaped too: the "://" of the callback becomes "%3A%2F%2F", and an "&"
// in a value cannot start another query item.
QString percentEncoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

AuthClient::AuthClient(
    QUrl base, QByteArray publishableKey, QString scheme, std::shared_ptr<CheckedAuthStorage> storage, Send send)
    : m_base(std::move(base)), m_publishableKey(std::move(publishableKey)), m_scheme(std::move(scheme)),
      m_storage(std::move(storage)), m_send(std::move(send))
{
}

HttpRequest AuthClient::request(const QByteArray& method, const QString& path, const QString& query, QByteArray body,
    const CancelToken& cancel) const
{
    HttpRequest out;
    out.method = method;
    out.url = m_base;
    out.url.setPath(path);
    // The query arrives already encoded, so strict mode takes it as written instead of repairing
    // it.
    if (!query.isEmpty())
        out.url.setQuery(query, QUrl::StrictMode);
    out.headers = { { "apikey", m_publishableKey }, { "Accept", "application/json" } };
    // A request without a body, such as the logout POST, carries no content type.
    if (!body.isEmpty())
        out.headers.push_back({ "Content-Type", "application/json" });
    out.body = std::move(body);
    out.cancel = cancel;
    return out;
}

QString AuthClient::redirectQuery() const
{
    return QStringLiteral("redirect_to=") + percentEncoded(authCallbackURL(m_scheme));
}

QCoro::Task<std::optional<AuthSessionRecord>> AuthClient::storedSession()
{
    QCoro::Task<std::optional<QByteArray>> reading = m_storage->retrieve(CheckedAuthStorage::sessionKey);
    const std::optional<QByteArray> bytes = co_await reading;
    if (!bytes)
        co_return std::nullopt;
    // Stored bytes that cannot be read as a session give nothing, just like an empty storage.
    co_return AuthSessionRecord::fromJson(*bytes);
}

QCoro::Task<AuthSessionRecord> AuthClient::validSession(AuthSessionRecord stored, CancelToken cancel)
{
    // There is no margin: a session with one second left is returned as it is, and one expiring
    // exactly now is renewed.
    if (stored.expiresAt > now1970())
        co_return stored;
    QCoro::Task<AuthSessionRecord> renewing = refresh(cancel);
    co_return co_await renewing;
}

QCoro::Task<AuthSessionRecord> AuthClient::refresh(CancelToken cancel)
{
    // The refresh token is read from the storage at this moment, not taken from a session the
    // caller may have been holding for a while.
    QCoro::Task<std::optional<AuthSessionRecord>> reading = storedSession();
    const std::optional<AuthSessionRecord> stored = co_await reading;
    if (!stored)
        throw AccountError(AccountError::Kind::invalidSession);
    Json body = Json::object();
    body["refresh_token"] = stored->refreshToken.toStdString();
    QCoro::Task<AuthSessionRecord> granting
        = grant(QStringLiteral("refresh_token"), JsonWriter::writeOrThrow(body), cancel);
    co_return co_await granting;
}

QCoro::Task<AuthSessionRecord> AuthClient::grant(QString grantType, QByteArray body, CancelToken cancel)
{
    QCoro::Task<HttpReply> sending = m_send(request(
        "POST", QStringLiteral("/auth/v1/token"), QStringLiteral("grant_type=") + grantType, std::move(body), cancel));
    const HttpReply reply = co_await sending;
    // The status is judged before the body, so a refusal surfaces as AuthApiError even when its
    // body is not a session.
    throwUnlessSuccess(reply);
    // The time of receipt dates a reply that has only `expires_in`: 3600 received at 1000 expires
    // at 4600.
    const std::optional<AuthSessionRecord> session = AuthSessionRecord::fromJson(reply.body, now1970());
    if (!session)
        unreadable();
    // The caller gets the session only once it is stored; if storing throws, the grant fails as a
    // whole.
    QCoro::Task<void> storing = m_storage->store(CheckedAuthStorage::sessionKey, session->toJson());
    co_await storing;
    co_return *session;
}

// Asks with the token passed in, not the stored one, so the answer is about exactly the token
// being verified.
QCoro::Task<AuthSessionRecord::User> AuthClient::user(QString accessToken, CancelToken cancel)
{
    HttpRequest asking = request("GET", QStringLiteral("/auth/v1/user"), QString(), QByteArray(), cancel);
    asking.headers.push_back({ "Authorization", "Bearer " + accessToken.toUtf8() });
    QCoro::Task<HttpReply> sending = m_send(std::move(asking));
    const HttpReply reply = co_await sending;
    throwUnlessSuccess(reply);
    const std::optional<AuthSessionRecord::User> found = AuthSessionRecord::userFromJson(reply.body);
    if (!found)
        unreadable();
    co_return *found;
}

QCoro::Task<QString> AuthClient::newChallenge()
{
    const std::optional<QString> verifier = randomURLSafeToken(kVerifierBytes);
    if (!verifier)
        unreadable();
    // The verifier must be kept before the challenge leaves this method, because the callback's
    // code can be redeemed only with the verifier behind that challenge.
    QCoro::Task<void> storing = m_storage->store(CheckedAuthStorage::verifierKey, verifier->toUtf8());
    co_await storing;
    // The hash covers the verifier's text, the same bytes exchangeCode later sends, and not the
    // random bytes it was made from.
    co_return urlSafeBase64(QCryptographicHash::hash(verifier->toUtf8(), QCryptographicHash::Sha256));
}

QCoro::Task<void> AuthClient::signInWithOtp(QString email, CancelToken cancel)
{
    QCoro::Task<QString> challenging = newChallenge();
    const QString challenge = co_await challenging;
    Json body = Json::object();
    body["email"] = email.toStdString();
    body["create_user"] = true;
    body["code_challenge"] = challenge.toStdString();
    body["code_challenge_method"] = "s256";
    QCoro::Task<HttpReply> sending = m_send(
        request("POST", QStringLiteral("/auth/v1/otp"), redirectQuery(), JsonWriter::writeOrThrow(body), cancel));
    // Success means only that the request was accepted; no session exists until the link's code is
    // exchanged.
    throwUnlessSuccess(co_await sending);
}

QCoro::Task<AuthSessionRecord> AuthClient::exchangeCode(QString code, CancelToken cancel)
{
    QCoro::Task<std::optional<QByteArray>> reading = m_storage->retrieve(CheckedAuthStorage::verifierKey);
    const std::optional<QByteArray> verifier = co_await reading;
    if (!verifier)
        unreadable();
    Json body = Json::object();
    body["auth_code"] = code.toStdString();
    body["code_verifier"] = verifier->toStdString();
    QCoro::Task<AuthSessionRecord> granting = grant(QStringLiteral("pkce"), JsonWriter::writeOrThrow(body), cancel);
    const AuthSessionRecord session = co_await granting;
    // Removed only after the grant succeeded, so a failed exchange leaves the verifier in place.
    // By this point grant has already stored the session.
    QCoro::Task<void> removing = m_storage->remove(CheckedAuthStorage::verifierKey);
    co_await removing;
    co_return session;
}

// No verifier is involved here: the nonce goes to the backend together with the ID token.
QCoro::Task<AuthSessionRecord> AuthClient::signInWithIdToken(
    QString provider, QString idToken, QString nonce, CancelToken cancel)
{
    Json body = Json::object();
    body["provider"] = provider.toStdString();
    body["id_token"] = idToken.toStdString();
    body["nonce"] = nonce.toStdString();
    QCoro::Task<AuthSessionRecord> granting = grant(QStringLiteral("id_token"), JsonWriter::writeOrThrow(body), cancel);
    co_return co_await granting;
}

// Sends nothing itself. It stores a new verifier and forms the address, in which the challenge
// needs no escaping because its Base64 alphabet is URL-safe.
QCoro::Task<QUrl> AuthClient::authorizeURL(QString provider)
{
    QCoro::Task<QString> challenging = newChallenge();
    const QString challenge = co_await challenging;
    QUrl url = m_base;
    url.setPath(QStringLiteral("/auth/v1/authorize"));
    url.setQuery(QStringLiteral("provider=") + percentEncoded(provider) + QLatin1Char('&') + redirectQuery()
            + QStringLiteral("&code_challenge=") + challenge + QStringLiteral("&code_challenge_method=s256"),
        QUrl::StrictMode);
    co_return url;
}

QCoro::Task<void> AuthClient::signOutLocal(CancelToken cancel)
{
    QCoro::Task<std::optional<AuthSessionRecord>> peeking = m_storage->peekSession();
    const std::optional<AuthSessionRecord> stored = co_await peeking;
    // With no stored session there is no token to sign out with, so nothing is sent.
    if (!stored)
        co_return;
    HttpRequest leaving
        = request("POST", QStringLiteral("/auth/v1/logout"), QStringLiteral("scope=local"), QByteArray(), cancel);
    leaving.headers.push_back({ "Authorization", "Bearer " + stored->accessToken.toUtf8() });
    QCoro::Task<HttpReply> sending = m_send(std::move(leaving));
    // The reply's status is not looked at, so a 401 also completes normally; only a throw from the
    // storage or the sending reaches the caller.
    co_await sending;
}

} // namespace cantomelle
