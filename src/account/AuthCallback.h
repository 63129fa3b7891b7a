#pragma once

#include <QString>

namespace cantomelle {

// The one sign-in callback taken: `scheme` "://auth/callback" with a single query item
// "code" of 1 to 2,048 bytes of the token alphabet, in at most 8,192 bytes. The text is
// judged as given, so a scheme or host in other letter case is refused.
bool isValidAuthCallbackURL(const QString& url, const QString& scheme);

} // namespace cantomelle
