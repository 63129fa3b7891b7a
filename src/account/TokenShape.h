#pragma once

#include <QString>

namespace cantomelle {

// An ASCII letter or digit, "-" or "_": URL-safe Base64 without its padding.
bool isTokenCharacter(QChar c);
// Non-empty and made only of the token alphabet.
bool isTokenText(QStringView text);

// A JSON web token's shape, nothing decoded: at most 16,384 UTF-8 bytes, three non-empty
// dot-separated pieces of the token alphabet.
bool isWellFormedJWT(const QString& token);

// A well-formed ID token and a raw nonce of 1 to 256 bytes of the token alphabet.
bool isValidIDTokenRequest(const QString& idToken, const QString& nonce);

} // namespace cantomelle
