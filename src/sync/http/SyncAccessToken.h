#pragma once

#include "sync/engine/SyncSessionIdentity.h"

#include <QString>

namespace cantomelle::SyncHTTPTransport {

// Whether `token` may go out for the session `identity` at `now` (seconds since 2001): a
// signed-in user's token of this account and session, issued by `issuer`, expiring exactly at
// the session's expiry, which is still to come. The signature is the server's to check.
// Throws SyncHTTPFailureError(notAuthorized), with no detail, on the first step that fails.
void validateAccessToken(const QString& token, const SyncSessionIdentity& identity, double now, const QString& issuer);

} // namespace cantomelle::SyncHTTPTransport
