#pragma once

#include "livecleanup/cloud/CloudEditingSession.h"

#include <QUuid>

#include <optional>

namespace cantomelle {

// The cloud editor the account session tells of every change of the verified session and
// of the cleanup grant. Main thread.
class AccountEditor {
public:
    virtual ~AccountEditor() = default;

    // Drops the grant first; never fails.
    virtual void setSession(std::optional<CloudEditingSession> session) = 0;
    // True when the same sign-in kept its grant; throws CloudEditingError for a session that
    // expired or whose token is malformed.
    virtual bool renewSession(std::optional<CloudEditingSession> session) = 0;
    // Throws CloudEditingError unless the editor holds that usable session.
    virtual void grantConsent(QUuid accountID, QUuid sessionID, bool includesDictionary) = 0;
    virtual void clearGrant() = 0;
};

} // namespace cantomelle
