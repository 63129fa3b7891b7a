#pragma once

#include "account/AccountState.h"

#include <QString>

#include <optional>

namespace cantomelle {

// The account model's fields that the account's words depend on.
struct AccountStatusFlags {
    bool signInAgainNeeded = false;
    int renewalFailures = 0;
    bool deleting = false;
    bool deletionStillUnconfirmed = false;
    bool accountDeleted = false;
    // The sign-in options' flag; there is no Apple sign-in on Linux.
    bool google = false;
    // Signed in, but the last connection check could not reach the server: offline or unavailable.
    std::optional<AccountError::Kind> unreachable;
};

// What the workspace's banners and the account page's status block show, computed afresh
// whenever it is read.
struct AccountStatus {
    bool showsSignInAgainBanner = false;
    bool showsReconnectingBanner = false;
    QString title;
    QString detail;

    // `now` is the system's date, seconds since 2001-01-01 UTC: an expiry equal to it has passed.
    static AccountStatus of(const AccountStatusFlags& flags, const AccountState& state, double now);

    bool operator==(const AccountStatus& other) const = default;
};

} // namespace cantomelle
