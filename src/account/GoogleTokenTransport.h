#pragma once

#include "account/GoogleEndpoints.h"
#include "net/HttpExchange.h"

#include <qcoro/qcorotask.h>

namespace cantomelle {

// `token`'s scheme, host, port and path "/token" exactly, and no user, password, query or
// fragment.
bool isGoogleTokenURL(const QUrl& url, const QUrl& token);

// The "id_token" string of a token reply when it is a well-formed token; AccountError
// `unavailable` otherwise.
QString decodeGoogleIDToken(const QByteArray& body);

// A POST to Google's token endpoint, within 10 and 15 seconds and 65,536 reply bytes,
// never following a redirect. AccountError `invalidConfiguration`, nothing sent, for
// another URL or method; `unavailable` for a reply refused by those limits; the exchange's
// HttpFailure when the server could not be reached.
QCoro::Task<HttpReply> sendGoogleTokenRequest(HttpExchange exchange, GoogleEndpoints endpoints, HttpRequest request);

} // namespace cantomelle
