/*
 * Builds a JSON POST that carries the publishable key as apikey and the session's access token as
 * bearer, with AccountPost's fixed reply limit and timeouts and the caller's cancel token.
 */
#include "account/AccountPost.h"

namespace cantomelle {

HttpRequest AccountPost::make(const QUrl& url, const QByteArray& publishableKey, const CloudEditingSession& session,
    QByteArray body, CancelToken cancel)
{
    HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.headers = { { "apikey", publishableKey }, { "Authorization", "Bearer " + session.accessToken.toUtf8() },
        { "Content-Type", "application/json" }, { "Accept", "application/json" } };
    request.body = std::move(body);
    request.replyLimit = replyLimit;
    request.idleTimeout = idleTimeout;
    request.wholeTimeout = wholeTimeout;
    request.cancel = std::move(cancel);
    return request;
}

} // namespace cantomelle
