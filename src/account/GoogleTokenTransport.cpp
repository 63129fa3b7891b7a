/*
 * Guards the token exchange on both sides: the request must be a POST to the expected address
 * before it is passed on, and the reply body must hold a well-shaped token before its text is
 * used. The sender returns the reply undecoded; decoding is a separate call.
 */
#include "account/GoogleTokenTransport.h"

#include "net/AccountError.h"
#include "account/AuthFetch.h"
#include "account/TokenShape.h"
#include "runtime/JsonDocument.h"

namespace cantomelle {

namespace {

[[noreturn]] void fail(AccountError::Kind kind)
{
    throw AccountError(kind);
}

} // namespace

bool isGoogleTokenURL(const QUrl& url, const QUrl& token)
{
    // The scheme must be https whatever `token` has. An unwritten port reads as -1, so an explicit
    // ":443" doesn't match an address without a port.
    return url.isValid() && url.scheme() == QLatin1String("https") && url.host() == token.host()
        && url.port() == token.port() && url.userName().isEmpty() && url.password().isEmpty() && !url.hasQuery()
        && !url.hasFragment() && url.path(QUrl::FullyEncoded) == QLatin1String("/token");
}

QString decodeGoogleIDToken(const QByteArray& body)
{
    auto document = JsonDocument::parse(body);
    if (!document || !document->root().isObject())
        fail(AccountError::Kind::unavailable);
    const std::optional<JsonValue> token = document->root().member("id_token");
    // The tests run in this order because string() is wanted only from a member that exists and is
    // a string.
    if (!token || !token->isString() || !isWellFormedJWT(token->string()))
        fail(AccountError::Kind::unavailable);
    return token->string();
}

QCoro::Task<HttpReply> sendGoogleTokenRequest(HttpExchange exchange, GoogleEndpoints endpoints, HttpRequest request)
{
    // Inside a coroutine this failure reaches the caller when the task is awaited.
    if (!isGoogleTokenURL(request.url, endpoints.token) || request.method != "POST")
        fail(AccountError::Kind::invalidConfiguration);
    QCoro::Task<HttpReply> sending = sendAccountRequest(std::move(exchange), std::move(request));
    co_return co_await sending;
}

} // namespace cantomelle
