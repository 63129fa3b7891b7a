#pragma once

#include "livecleanup/cloud/CloudEditingSession.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace cantomelle {

// The access-token check: every session the account code hands out was built here.
namespace AuthBoundary {

// The session of `accessToken` for the user the server named, or AccountError
// `invalidSession` when the user is anonymous, the token is not a token of at most 8,192
// bytes, or its claims name another account, another issuer than `issuer`, another
// audience than "authenticated", or an expiry not later than `now` (seconds since
// 2001-01-01 UTC). The signature is the server's to check, not ours.
CloudEditingSession verifyAccessToken(const QString& accessToken, const QUuid& accountID, bool isAnonymous,
    const std::optional<QString>& email, double now, const QString& issuer);

// The trimmed address when it is 1 to 254 bytes with one inner "@" and no space, line
// break, control or format character; nothing otherwise.
std::optional<QString> normalizedEmail(const std::optional<QString>& email);

} // namespace AuthBoundary

} // namespace cantomelle
