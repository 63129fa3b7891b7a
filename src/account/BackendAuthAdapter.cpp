/*
 * Runs the account's sign-in, renewal and sign-out steps, one operation at a time. Public methods
 * pass a private body to `exclusive`, which opens an operation on the checked storage, awaits the
 * body, closes the operation and converts its failure. Bodies that yield a session check the
 * deletion marker, let the client obtain the tokens and then have `verify` build the session. The
 * storage's failed state is shared by all these layers: once set, it stops further requests and
 * overrides the body's outcome.
 */
#include "account/BackendAuthAdapter.h"

#include "net/AccountError.h"
#include "account/AuthApiError.h"
#include "account/AuthBoundary.h"
#include "account/AuthFetch.h"
#include "account/AuthUrlChecks.h"
#include "account/QueryItems.h"
#include "account/RandomToken.h"
#include "runtime/Clock.h"

namespace cantomelle {

// Complete only in this file, so only code here can construct an adapter. `make` puts it in a
// shared_ptr, which shared_from_this() relies on.
struct BackendAuthAdapter::Private { };

namespace {

using Kind = AccountError::Kind;

[[noreturn]] void fail(Kind kind)
{
    throw AccountError(kind);
}

// The client's way out: nothing more is sent once a storage step of the operation failed.
QCoro::Task<HttpReply> sendChecked(
    std::shared_ptr<CheckedAuthStorage> storage, HttpExchange exchange, QUrl base, HttpRequest request)
{
    if (storage->failed())
        fail(Kind::storageUnavailable);
    QCoro::Task<HttpReply> fetching = fetchAuth(std::move(exchange), std::move(base), std::move(request));
    co_return co_await fetching;
}

} // namespace

std::shared_ptr<BackendAuthAdapter> BackendAuthAdapter::make(const BackendConfiguration& configuration,
    std::shared_ptr<AuthLocalStorage> storage, ClearStorage clearStorage, HttpExchange exchange)
{
    // Everything an operation will need is tested up front, including secure random numbers for
    // the verifiers, so an unusable configuration fails before any storage or network access.
    const std::optional<QUrl> authBase = configuration.authBaseUrl();
    if (!configuration.baseUrl || !authBase || !configuration.publishableKey
        || !validatePublishableKey(*configuration.publishableKey) || !secureRandomAvailable())
        fail(Kind::invalidConfiguration);
    const QUrl base = *configuration.baseUrl;
    auto checked = std::make_shared<CheckedAuthStorage>(std::move(storage));
    // The client, this sender and the adapter share one `checked` object. That is how a storage
    // failure met inside the client becomes visible to sendChecked and to `exclusive`.
    AuthClient::Send send = [checked, exchange, base](HttpRequest request) {
        return sendChecked(checked, exchange, base, std::move(request));
    };
    AuthClient client(
        base, configuration.publishableKey->toUtf8(), BackendConfiguration::urlScheme, checked, std::move(send));
    // The auth base's encoded text is the issuer, and a token's `iss` claim must equal it exactly.
    return std::make_shared<BackendAuthAdapter>(Private {}, base, authBase->toString(QUrl::FullyEncoded),
        BackendConfiguration::urlScheme, std::move(checked), std::move(clearStorage), std::move(client));
}

BackendAuthAdapter::BackendAuthAdapter(Private, QUrl base, QString issuer, QString scheme,
    std::shared_ptr<CheckedAuthStorage> storage, ClearStorage clearStorage, AuthClient client)
    : m_base(std::move(base)), m_issuer(std::move(issuer)), m_scheme(std::move(scheme)), m_storage(std::move(storage)),
      m_clearStorage(std::move(clearStorage)), m_client(std::move(client))
{
}

// Wraps a body in one storage operation. The arguments are taken by value and moved into the body,
// since they must outlive the caller's expressions while the coroutine is suspended.
template <class T, class... Args>
QCoro::Task<T> BackendAuthAdapter::exclusive(QCoro::Task<T> (BackendAuthAdapter::*body)(Args...), Args... args)
{
    // Keeps the adapter alive until the operation ends, even if its owner lets go of it during an
    // await.
    const std::shared_ptr<BackendAuthAdapter> self = shared_from_this();
    // A refused begin() throws before the end() below can be reached, so the operation already
    // running is not closed by the one turned away.
    if (!m_storage->begin())
        fail(Kind::busy);
    std::exception_ptr error;
    // `void` cannot be held in an optional, so a bool stands in for it.
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    try {
        QCoro::Task<T> running = (this->*body)(std::move(args)...);
        if constexpr (std::is_void_v<T>) {
            co_await running;
            value = true;
        } else {
            value = co_await running;
        }
    } catch (...) {
        // The error is held, not rethrown at once, because end() has to run after a failure as
        // well as after a success.
        error = std::current_exception();
    }
    // Read while the operation is still open, before end() closes it.
    const bool storageFailed = m_storage->failed();
    m_storage->end();
    // A storage failure outranks both a result and another error: even a verified session is
    // withheld if it may not have been kept properly.
    if (storageFailed)
        fail(Kind::storageUnavailable);
    if (error)
        std::rethrow_exception(accountError(error));
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*value);
}

// Proves the session against the storage, then asks the server whose token it is. The identity
// comes from that answer and not from the record's own `user`, and verifyAccessToken compares it
// with the token's `sub` claim.
QCoro::Task<CloudEditingSession> BackendAuthAdapter::verify(AuthSessionRecord session, CancelToken cancel)
{
    cancel.throwIfCancelled();
    QCoro::Task<void> proving = m_storage->verifiedSession(session);
    co_await proving;
    QCoro::Task<AuthSessionRecord::User> asking = m_client.user(session.accessToken, cancel);
    const AuthSessionRecord::User user = co_await asking;
    // A cancellation that arrived during the request must not end in a session.
    cancel.throwIfCancelled();
    co_return AuthBoundary::verifyAccessToken(
        session.accessToken, user.id, user.isAnonymous, user.email, clock().date(), m_issuer);
}

QCoro::Task<std::optional<CloudEditingSession>> BackendAuthAdapter::currentBody(bool renew, CancelToken cancel)
{
    QCoro::Task<void> checking = m_storage->checkDeletionMarker();
    co_await checking;
    QCoro::Task<std::optional<AuthSessionRecord>> reading = m_client.storedSession();
    const std::optional<AuthSessionRecord> stored = co_await reading;
    // Checked before the absence of a record is believed, so that a failed read is not reported as
    // being signed out.
    if (m_storage->failed())
        fail(Kind::storageUnavailable);
    if (!stored)
        co_return std::nullopt;
    std::optional<AuthSessionRecord> valid;
    try {
        // Without `renew`, an unexpired session skips the token request, but `verify` below still
        // asks the server about its user.
        QCoro::Task<AuthSessionRecord> renewing
            = renew ? m_client.refresh(cancel) : m_client.validSession(*stored, cancel);
        valid = co_await renewing;
    } catch (...) {
        // Only the renewal is mapped here: a 400 for the refresh token becomes `invalidSession`,
        // while a 429 or 503 keeps its own type and does not declare the session ended.
        std::rethrow_exception(mapAuthError(std::current_exception()));
    }
    QCoro::Task<CloudEditingSession> verifying = verify(*valid, cancel);
    co_return co_await verifying;
}

QCoro::Task<std::optional<CloudEditingSession>> BackendAuthAdapter::currentSession(CancelToken cancel)
{
    return exclusive(&BackendAuthAdapter::currentBody, false, std::move(cancel));
}

QCoro::Task<std::optional<CloudEditingSession>> BackendAuthAdapter::refreshSession(CancelToken cancel)
{
    return exclusive(&BackendAuthAdapter::currentBody, true, std::move(cancel));
}

QCoro::Task<void> BackendAuthAdapter::sendLinkBody(QString email, CancelToken cancel)
{
    QCoro::Task<void> checking = m_storage->checkDeletionMarker();
    co_await checking;
    QCoro::Task<void> sending = m_client.signInWithOtp(std::move(email), std::move(cancel));
    co_await sending;
}

QCoro::Task<void> BackendAuthAdapter::sendSignInLink(QString email, CancelToken cancel)
{
    return exclusive(&BackendAuthAdapter::sendLinkBody, std::move(email), std::move(cancel));
}

QCoro::Task<CloudEditingSession> BackendAuthAdapter::exchangeBody(QString url, CancelToken cancel)
{
    QCoro::Task<void> checking = m_storage->checkDeletionMarker();
    co_await checking;
    // Only the `code` item is looked for here; the rest of the callback's form is not judged in
    // this method.
    const std::optional<QString> code = queryItemValue(QStringLiteral("code"), queryItems(QUrl(url)));
    if (!code)
        fail(Kind::invalidCallback);
    QCoro::Task<AuthSessionRecord> exchanging = m_client.exchangeCode(*code, cancel);
    const AuthSessionRecord session = co_await exchanging;
    // The client has already given the session to the storage by now; the caller receives it only
    // if this verification passes.
    QCoro::Task<CloudEditingSession> verifying = verify(session, cancel);
    co_return co_await verifying;
}

QCoro::Task<CloudEditingSession> BackendAuthAdapter::exchangeCallback(QString url, CancelToken cancel)
{
    return exclusive(&BackendAuthAdapter::exchangeBody, std::move(url), std::move(cancel));
}

// Differs from the callback exchange only in how the tokens are obtained; no stored verifier is
// needed.
QCoro::Task<CloudEditingSession> BackendAuthAdapter::googleBody(QString idToken, QString nonce, CancelToken cancel)
{
    QCoro::Task<void> checking = m_storage->checkDeletionMarker();
    co_await checking;
    QCoro::Task<AuthSessionRecord> signing
        = m_client.signInWithIdToken(QStringLiteral("google"), std::move(idToken), std::move(nonce), cancel);
    const AuthSessionRecord session = co_await signing;
    QCoro::Task<CloudEditingSession> verifying = verify(session, cancel);
    co_return co_await verifying;
}

QCoro::Task<CloudEditingSession> BackendAuthAdapter::signInWithGoogleIDToken(
    QString idToken, QString nonce, CancelToken cancel)
{
    return exclusive(&BackendAuthAdapter::googleBody, std::move(idToken), std::move(nonce), std::move(cancel));
}

QCoro::Task<QUrl> BackendAuthAdapter::hostedGoogleBody()
{
    QCoro::Task<void> checking = m_storage->checkDeletionMarker();
    co_await checking;
    QCoro::Task<QUrl> forming = m_client.authorizeURL(QStringLiteral("google"));
    const QUrl url = co_await forming;
    // The finished address is held to the strict check before anyone can open it. A base with a
    // user name in it, for instance, is refused here.
    if (!isGoogleAuthorizeURL(url, m_base, m_scheme))
        fail(Kind::invalidConfiguration);
    co_return url;
}

QCoro::Task<QUrl> BackendAuthAdapter::hostedGoogleURL()
{
    return exclusive(&BackendAuthAdapter::hostedGoogleBody);
}

// Does not check the marker first, since this is the method that changes it.
QCoro::Task<void> BackendAuthAdapter::markerBody(std::optional<bool> confirmed)
{
    QCoro::Task<void> writing = m_storage->writeDeletionMarker(confirmed);
    co_await writing;
}

QCoro::Task<void> BackendAuthAdapter::writeDeletionMarker(std::optional<bool> confirmed)
{
    return exclusive(&BackendAuthAdapter::markerBody, std::move(confirmed));
}

QCoro::Task<void> BackendAuthAdapter::markerCheckBody()
{
    QCoro::Task<void> checking = m_storage->checkDeletionMarker();
    co_await checking;
}

// The server is told first because that request needs the stored access token, which the clearing
// takes away. The last step then confirms the clearing before the sign-out counts as done.
QCoro::Task<void> BackendAuthAdapter::localSignOutBody(CancelToken cancel)
{
    try {
        QCoro::Task<void> leaving = m_client.signOutLocal(std::move(cancel));
        co_await leaving;
    } catch (...) {
        // Once the keyring is clear the device is signed out, whatever the server heard.
    }
    QCoro::Task<void> clearing = m_clearStorage();
    co_await clearing;
    QCoro::Task<void> checking = m_storage->checkLocalClear();
    co_await checking;
}

// Runs two operations in turn. If the marker check throws, nothing has been sent or cleared yet.
// The storage is released between the two, so the second can still end in `busy` if another
// operation begins first.
QCoro::Task<void> BackendAuthAdapter::signOut(CancelToken cancel)
{
    const std::shared_ptr<BackendAuthAdapter> self = shared_from_this();
    QCoro::Task<void> checking = exclusive(&BackendAuthAdapter::markerCheckBody);
    co_await checking;
    QCoro::Task<void> leaving = exclusive(&BackendAuthAdapter::localSignOutBody, std::move(cancel));
    co_await leaving;
}

// Unlike signOut, clears without consulting the deletion marker, so the marker's state cannot hold
// the clearing back at the start.
QCoro::Task<void> BackendAuthAdapter::clearLocalSession(CancelToken cancel)
{
    return exclusive(&BackendAuthAdapter::localSignOutBody, std::move(cancel));
}

} // namespace cantomelle
