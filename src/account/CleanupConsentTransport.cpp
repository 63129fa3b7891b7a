/*
 * Posts the two consent flags for a signed-in session and accepts only a reply that says nothing
 * more than "done". `make` checks the key and fixes the address once; each `update` then checks
 * its flags and session before it sends.
 */
#include "account/CleanupConsentTransport.h"

#include "net/AccountError.h"
#include "net/BackendConfiguration.h"
#include "net/BackendEndpoint.h"
#include "net/BackendPost.h"
#include "runtime/Clock.h"

namespace cantomelle {

namespace {

const QString kPath = QStringLiteral("/rest/v1/rpc/cantomelle_set_cleanup_consent");

// No content, or a JSON null.
bool recorded(const HttpReply& reply)
{
    if (reply.status == 204)
        return reply.body.isEmpty();
    // With status 200 the body must be null apart from surrounding white space; an empty body is
    // refused there, though 204 requires one.
    return reply.status == 200 && reply.mimeType == QLatin1String("application/json")
        && QString::fromUtf8(reply.body).trimmed() == QLatin1String("null");
}

QCoro::Task<void> sendConsent(HttpExchange exchange, QUrl url, QByteArray publishableKey, CloudEditingSession session,
    bool cloud, bool dictionary, CancelToken cancel)
{
    cancel.throwIfCancelled();
    if (dictionary && !cloud)
        throw AccountError(AccountError::Kind::invalidSession);
    if (!isUsableSession(session, clock().date()))
        throw AccountError(AccountError::Kind::invalidSession);
    const QByteArray body = CleanupConsentTransport::Flags { cloud, dictionary }.toJson();
    QCoro::Task<HttpResult> sending = exchange.send(BackendPost::make(url, publishableKey, session.accessToken, body, cancel));
    const HttpResult result = co_await sending;
    // Checked before the result is judged, so a cancelled call ends as cancelled and not as
    // `unavailable`. The server may have recorded the choice by then.
    cancel.throwIfCancelled();
    if (!result || !recorded(*result))
        throw AccountError(AccountError::Kind::unavailable);
}

} // namespace

// Cloud without dictionary gives {"p_cloud":true,"p_dictionary":false}.
QByteArray CleanupConsentTransport::Flags::toJson() const
{
    return QByteArray(R"({"p_cloud":)") + (cloud ? "true" : "false") + R"(,"p_dictionary":)"
        + (dictionary ? "true" : "false") + "}";
}

CleanupConsentTransport CleanupConsentTransport::make(
    const QString& publishableKey, const QUrl& baseUrl, HttpExchange exchange)
{
    if (!validatePublishableKey(publishableKey))
        throw AccountError(AccountError::Kind::invalidConfiguration);
    const QUrl url = backendEndpoint(baseUrl, kPath);
    const QByteArray key = publishableKey.toUtf8();
    return { [exchange = std::move(exchange), url, key](
                 CloudEditingSession session, bool cloud, bool dictionary, CancelToken cancel) {
        // `sendConsent` takes its arguments by value, so a running task does not depend on this
        // closure staying alive.
        return sendConsent(exchange, url, key, std::move(session), cloud, dictionary, std::move(cancel));
    } };
}

} // namespace cantomelle
