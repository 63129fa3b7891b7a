/*
 * Fills in a request without sending it, so the calls share the same headers and limits. The key
 * and token go into the headers as given, without validation, and the body and cancel token are
 * moved in.
 */
#include "net/BackendPost.h"

namespace cantomelle {

HttpRequest BackendPost::make(const QUrl& url, const QByteArray& publishableKey, const QString& accessToken,
    QByteArray body, CancelToken cancel)
{
    HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.headers = { { "apikey", publishableKey }, { "Authorization", "Bearer " + accessToken.toUtf8() },
        { "Content-Type", "application/json" }, { "Accept", "application/json" } };
    request.body = std::move(body);
    request.replyLimit = replyLimit;
    request.idleTimeout = idleTimeout;
    request.wholeTimeout = wholeTimeout;
    request.cancel = std::move(cancel);
    return request;
}

} // namespace cantomelle
