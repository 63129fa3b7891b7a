/*
 * Turns an account deletion into one authenticated POST and sorts every outcome into a plain
 * return or an AccountError. The factory validates the key and fixes the endpoint once; each call
 * of the resulting function then checks cancellation and session, sends, and has the reply judged.
 * A reply counts as success only when type, status and body all agree, so doubt ends as
 * deletionUnconfirmed.
 */
#include "account/AccountDeletionTransport.h"

#include "net/AccountError.h"
#include "net/BackendConfiguration.h"
#include "net/BackendEndpoint.h"
#include "net/BackendPost.h"
#include "runtime/Clock.h"
#include "runtime/JsonDocument.h"

namespace cantomelle {

namespace {

const QString kPath = QStringLiteral("/functions/v1/delete-account");

[[noreturn]] void fail(AccountError::Kind kind)
{
    throw AccountError(kind);
}

// The type check comes first, so even a 503 naming deletion_unavailable stays unconfirmed when it
// is not JSON.
void judge(const HttpReply& reply)
{
    if (reply.mimeType != QLatin1String("application/json"))
        fail(AccountError::Kind::deletionUnconfirmed);
    const std::optional<AccountDeletionTransport::Reply> decoded = AccountDeletionTransport::Reply::decode(reply.body);
    // An absent deleted compares unequal to true: status 200 with the body {} falls through to
    // deletionUnconfirmed.
    if (reply.status == 200 && decoded && decoded->deleted == true)
        return;
    if (reply.status == 503 && decoded && decoded->error == QLatin1String("deletion_unavailable"))
        fail(AccountError::Kind::deletionUnavailable);
    fail(AccountError::Kind::deletionUnconfirmed);
}

// Parameters are taken by value because the coroutine frame must own them across the co_await.
QCoro::Task<void> sendDeletion(
    HttpExchange exchange, QUrl url, QByteArray publishableKey, CloudEditingSession session, CancelToken cancel)
{
    cancel.throwIfCancelled();
    if (!isUsableSession(session, clock().date()))
        fail(AccountError::Kind::invalidSession);
    HttpRequest request
        = BackendPost::make(url, publishableKey, session.accessToken, AccountDeletionTransport::confirmation, cancel);
    QCoro::Task<HttpResult> sending = exchange.send(std::move(request));
    const HttpResult result = co_await sending;
    // A cancellation after sending is a failure like any other: the server may have acted.
    if (!result)
        fail(AccountError::Kind::deletionUnconfirmed);
    judge(*result);
}

} // namespace

// A null member counts as absent, but a wrongly typed one rejects the whole body: {"deleted":null}
// gives an empty Reply, {"deleted":"true"} gives none.
std::optional<AccountDeletionTransport::Reply> AccountDeletionTransport::Reply::decode(const QByteArray& body)
{
    auto document = JsonDocument::parse(body);
    if (!document || !document->root().isObject())
        return std::nullopt;
    Reply reply;
    if (const std::optional<JsonValue> deleted = document->root().member("deleted"); deleted && !deleted->isNull()) {
        if (!deleted->isBoolean())
            return std::nullopt;
        reply.deleted = deleted->boolean();
    }
    if (const std::optional<JsonValue> error = document->root().member("error"); error && !error->isNull()) {
        if (!error->isString())
            return std::nullopt;
        reply.error = error->string();
    }
    return reply;
}

AccountDeletionTransport AccountDeletionTransport::make(
    const QString& publishableKey, const QUrl& baseUrl, HttpExchange exchange)
{
    if (!validatePublishableKey(publishableKey))
        throw AccountError(AccountError::Kind::invalidConfiguration);
    const QUrl url = backendEndpoint(baseUrl, kPath);
    const QByteArray key = publishableKey.toUtf8();
    return { [exchange = std::move(exchange), url, key](CloudEditingSession session, CancelToken cancel) {
        return sendDeletion(exchange, url, key, std::move(session), std::move(cancel));
    } };
}

} // namespace cantomelle
