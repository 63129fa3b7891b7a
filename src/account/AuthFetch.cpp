/*
 * Applies the account's fixed limits to a request, sends it and turns the exchange's result into a
 * reply or an exception. fetchAuth puts a URL check in front; callers that go straight to
 * sendAccountRequest must have judged the URL themselves.
 */
#include "account/AuthFetch.h"

#include "net/AccountError.h"
#include "account/AuthUrlChecks.h"

#include <QNetworkInformation>

namespace cantomelle {

namespace {

constexpr Seconds kIdle { 10.0 };
constexpr Seconds kWhole { 15.0 };

bool deviceDisconnected()
{
    const QNetworkInformation* information = QNetworkInformation::instance();
    // Without a loaded network backend instance() is null, and the device counts as connected.
    return information && information->reachability() == QNetworkInformation::Reachability::Disconnected;
}

} // namespace

QCoro::Task<HttpReply> fetchAuth(HttpExchange exchange, QUrl base, HttpRequest request)
{
    if (!isAuthEndpoint(request.url, base))
        throw AccountError(AccountError::Kind::invalidConfiguration);
    QCoro::Task<HttpReply> sending = sendAccountRequest(std::move(exchange), std::move(request));
    co_return co_await sending;
}

QCoro::Task<HttpReply> sendAccountRequest(HttpExchange exchange, HttpRequest request)
{
    // Overwrites whatever limits the caller had set on the request.
    request.replyLimit = authReplyLimit;
    request.idleTimeout = kIdle;
    request.wholeTimeout = kWhole;
    request.expectedReplyUrl.reset();
    QCoro::Task<HttpResult> sending = exchange.send(std::move(request));
    HttpResult result = co_await sending;
    if (result)
        co_return std::move(*result);
    HttpFailure failed = result.error();
    switch (failed.kind) {
    case HttpFailure::Kind::cancelled:
        throw Cancelled {};
    case HttpFailure::Kind::redirected:
    case HttpFailure::Kind::tooLarge:
    case HttpFailure::Kind::wrongReplyUrl:
        throw AccountError(AccountError::Kind::unavailable);
    default:
        // The device's state is asked only after a failure, and it replaces the reported kind with
        // `offline`.
        if (deviceDisconnected())
            failed.kind = HttpFailure::Kind::offline;
        throw failed;
    }
}

} // namespace cantomelle
