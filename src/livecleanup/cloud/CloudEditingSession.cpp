/*
 * Compares sessions by identity and tests whether one can still be used.
 */
#include "livecleanup/cloud/CloudEditingSession.h"

#include "net/AccessToken.h"

namespace cantomelle {

bool isSameSession(const std::optional<CloudEditingSession>& current, const CloudEditingSession& other)
{
    return current && current->accountID == other.accountID && current->sessionID == other.sessionID;
}

bool isUsableSession(const CloudEditingSession& session, double now)
{
    // Strict: a session that expires exactly at `now` is already unusable.
    return session.expiresAt > now && isUsableAccessToken(session.accessToken);
}

} // namespace cantomelle
