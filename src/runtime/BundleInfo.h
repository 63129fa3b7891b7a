#pragma once

#include <QString>

#include <optional>

namespace cantomelle {

// Build settings compiled into the program; an unset key reads as absent.
class BundleInfo {
public:
    static QString bundleIdentifier();
    // "CantomelleBackendBaseURL", "CantomelleSyncLocalEndpoint", "CantomelleAuthPublishableKey",
    // "CantomelleGoogleClientID", "CantomelleSignInWithApple", "CantomelleSignInWithGoogle", "CFBundleDisplayName".
    static std::optional<QString> value(const QString& key);
};

} // namespace cantomelle
