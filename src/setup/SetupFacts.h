#pragma once

#include <QString>

#include <optional>

namespace cantomelle {

// The state of one permission as the setup shows it.
enum class PermissionFact { allowed, denied, restricted, undetermined };

// What the setup knows is done, recomputed at each refresh.
struct SetupFacts {
    PermissionFact microphone = PermissionFact::undetermined;
    PermissionFact speech = PermissionFact::undetermined;
    bool accessibility = false;
    bool dictated = false;
    bool shortcutReady = true;
    bool shortcutConfirmed = false;
    bool accountConfigured = false;
    bool signedIn = false;
    std::optional<QString> signedInEmail;
    bool cleanupOn = false;
    bool syncConfigured = false;
    bool syncOn = false;
    bool otherAppHandled = false;

    bool operator==(const SetupFacts&) const = default;
};

// What the account model tells the setup; a build without an account gives the defaults.
struct SetupAccountFacts {
    bool configured = false;
    bool signedIn = false;
    std::optional<QString> signedInEmail;
    bool cleanupOn = false;
    bool syncConfigured = false;
    // Signed in, with a sync client and at least one enabled scope.
    bool syncOn = false;
};

} // namespace cantomelle
