/*
 * Sends one JSON request to a backend function and returns the reply body or throws.
 * `cloudFunctionRequest` builds the request, `sendBoundedJSON` adds the limits and judges the
 * reply, and `bounded` packs that call with its exchange and settings into a reusable transport.
 * The request must carry the same URL as the settings.
 */
#include "livecleanup/cloud/CloudTransport.h"

#include "livecleanup/cloud/CloudEditingError.h"

namespace cantomelle {

namespace {

using Kind = CloudEditingError::Kind;

// The exchange's refusals of the reply itself are the reply's fault; the rest passes on.
[[noreturn]] void throwFailure(const HttpFailure& failed)
{
    // A redirect, a wrong reply URL and an oversized body all become `invalidResponse`; a failure
    // of another kind keeps its own type, so callers can still tell a network fault from a bad
    // reply.
    switch (failed.kind) {
    case HttpFailure::Kind::cancelled:
        throw Cancelled {};
    case HttpFailure::Kind::redirected:
    case HttpFailure::Kind::wrongReplyUrl:
    case HttpFailure::Kind::tooLarge:
        throw CloudEditingError(Kind::invalidResponse);
    default:
        throw failed;
    }
}

} // namespace

HttpRequest cloudFunctionRequest(const QUrl& endpoint, const QString& accessToken, QByteArray body)
{
    HttpRequest request;
    request.method = "POST";
    request.url = endpoint;
    request.headers = { { "Content-Type", "application/json" }, { "Accept", "application/json" },
        { "Authorization", "Bearer " + accessToken.toUtf8() } };
    request.body = std::move(body);
    return request;
}

QCoro::Task<QByteArray> sendBoundedJSON(HttpExchange exchange, HttpRequest request, CloudExchangeSettings settings)
{
    // The validity test is needed beside the comparison: with no backend, an empty request URL
    // would equal the empty endpoint.
    if (!settings.endpoint.isValid() || request.url != settings.endpoint)
        throw CloudEditingError(Kind::invalidInput);
    request.replyLimit = settings.replyLimit;
    request.idleTimeout = settings.idleTimeout;
    request.wholeTimeout = settings.wholeTimeout;
    request.expectedReplyUrl = settings.endpoint;
    // Copied first, because the request is moved into the exchange on the next line.
    const CancelToken cancel = request.cancel;
    QCoro::Task<HttpResult> sending = exchange.send(std::move(request));
    HttpResult result = co_await sending;
    if (!result) {
        // A cancelled token wins over whatever failure kind the exchange reports.
        if (cancel.isCancelled())
            throw Cancelled {};
        throwFailure(result.error());
    }
    if (result->status != 200 || result->mimeType != QLatin1String("application/json"))
        throw CloudEditingError(Kind::invalidResponse);
    co_return std::move(result->body);
}

CloudTransport CloudTransport::bounded(HttpExchange exchange, CloudExchangeSettings settings)
{
    // Copied before the lambda's capture moves the settings away.
    QUrl endpoint = settings.endpoint;
    Send send = [exchange = std::move(exchange), settings = std::move(settings)](HttpRequest request) {
        // The coroutine takes its arguments by value, so a suspended send does not depend on this
        // lambda staying alive.
        return sendBoundedJSON(exchange, std::move(request), settings);
    };
    return { std::move(endpoint), std::move(send) };
}

} // namespace cantomelle
