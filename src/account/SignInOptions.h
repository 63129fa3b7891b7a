#pragma once

#include "account/GoogleClient.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace cantomelle {

// The ways of signing in this build offers, read once when the account model is made.
struct SignInOptions {
    // Never on Linux: there is no Apple authorisation here.
    bool apple = false;
    // Google sign-in, native or hosted.
    bool google = false;
    // Present only with `google` and a client identifier of Google's form; the hosted flow
    // is used without it.
    std::optional<GoogleClient> googleClient;

    // From the build's settings "CantomelleSignInWithGoogle" and "CantomelleGoogleClientID"
    // ("CantomelleSignInWithApple" changes nothing). The flag is on for a Boolean true, a
    // number other than zero, or a string that trimmed and lower-cased is "yes", "true" or
    // "1"; the identifier must be a string. Anything else, or a missing key, reads as off or
    // absent.
    static SignInOptions make(const QVariantMap& info, const QString& clientDomain);

    bool operator==(const SignInOptions& other) const = default;
};

} // namespace cantomelle
