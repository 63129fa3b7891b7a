#pragma once

#include "livecleanup/cloud/CloudExchangeSettings.h"
#include "net/HttpExchange.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace cantomelle {

// A POST to one of this program's backend functions: JSON both ways, the bearer token, no
// publishable key. The transport's settings add the limits.
HttpRequest cloudFunctionRequest(const QUrl& endpoint, const QString& accessToken, QByteArray body);

// One exchange held to `settings`: the body of a 200 "application/json" reply from the
// endpoint itself, at most the reply limit. Throws CloudEditingError `invalidInput` for a
// request to another URL (nothing sent) and `invalidResponse` for a reply refused (a redirect,
// another status or type, too long); Cancelled when the request's token is; the exchange's own
// HttpFailure for a network, time-out or TLS failure.
QCoro::Task<QByteArray> sendBoundedJSON(HttpExchange exchange, HttpRequest request, CloudExchangeSettings settings);

// What the provider sends a function's requests through; a test can put any `send` in place.
struct CloudTransport {
    using Send = std::function<QCoro::Task<QByteArray>(HttpRequest)>;

    QUrl endpoint;
    Send send;

    // `sendBoundedJSON` over `exchange`.
    static CloudTransport bounded(HttpExchange exchange, CloudExchangeSettings settings);
};

using CloudEditingTransport = CloudTransport;
using CloudGateTransport = CloudTransport;

} // namespace cantomelle
