#pragma once

#include "net/HttpExchange.h"
#include "runtime/Clock.h"
#include "sync/engine/SyncControlTransport.h"
#include "sync/engine/SyncSessionIdentity.h"
#include "sync/engine/SyncTransport.h"

#include <QString>
#include <QUrl>

namespace cantomelle {

// What every request of one signed-in session carries; a renewed session needs new transports.
struct SyncHTTPSession {
    // The backend's origin, no trailing "/"; the token's issuer is it followed by "/auth/v1".
    QUrl origin;
    QString publishableKey;
    QString accessToken;
    SyncSessionIdentity identity;
};

// The six sync procedures over HTTPS. Each start checks its input, encodes its body and the
// token, and begins one POST at once; nothing is retried, logged or stored. A start throws
// SyncHTTPFailureError before anything is sent; the reply is checked against its request.
// Starts run on the main thread, where each exchange's network manager lives.
namespace SyncHTTPTransport {

// The largest request body.
inline constexpr qint64 requestLimit = 1'050'624;

// Throws SyncHTTPFailureError: invalidConfiguration for an origin or publishable key that may
// not be used, notAuthorized for a token that fails its check at the clock's date.
SyncTransport makeTransport(const SyncHTTPSession& session, const Clock& clock, HttpExchange http = HttpExchange());
SyncControlTransport makeControlTransport(
    const SyncHTTPSession& session, const Clock& clock, HttpExchange http = HttpExchange());

} // namespace SyncHTTPTransport

} // namespace cantomelle
