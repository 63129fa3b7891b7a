#pragma once

#include <QString>
#include <QUrl>

namespace cantomelle {

// `scheme` "://auth/callback": where a sign-in comes back to the program.
QString authCallbackURL(const QString& scheme);

// Scheme, host and port of `base`, no user, password or fragment, and one of the four auth
// paths the program calls; the query is not judged.
bool isAuthEndpoint(const QUrl& url, const QUrl& base);

// The backend's hosted Google sign-in on `base`: "/auth/v1/authorize" with exactly the
// provider "google", a redirect to the program's callback, an "s256" challenge and nothing
// else.
bool isGoogleAuthorizeURL(const QUrl& url, const QUrl& base, const QString& scheme);

} // namespace cantomelle
