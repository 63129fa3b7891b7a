#pragma once

#include "net/HttpExchange.h"

#include <qcoro/qcorotask.h>

namespace cantomelle {

// Every request of the auth client: only the four auth endpoints of `base` (AccountError
// `invalidConfiguration`, nothing sent, for any other URL), 10 seconds of silence and 15 in
// all, at most 65,536 reply bytes, no redirect. A reply refused by those limits or from
// another URL is `unavailable`; a failure to reach the server is thrown as its
// HttpFailure (`offline` when the device has no connection); every status comes back.
QCoro::Task<HttpReply> fetchAuth(HttpExchange exchange, QUrl base, HttpRequest request);

inline constexpr qint64 authReplyLimit = 65'536;

// Any account request, after its URL was judged: the limits and failures above.
QCoro::Task<HttpReply> sendAccountRequest(HttpExchange exchange, HttpRequest request);

} // namespace cantomelle
