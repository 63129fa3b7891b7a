#pragma once

#include <QUuid>

namespace cantomelle {

// One signed-in session of one account.
struct SyncSessionIdentity {
    QUuid accountID;
    QUuid sessionID;
    // Seconds since 2001-01-01 UTC.
    double expiresAt = 0;

    bool operator==(const SyncSessionIdentity&) const = default;
};

} // namespace cantomelle
