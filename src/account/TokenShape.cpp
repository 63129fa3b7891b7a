/*
 * Checks the outward form of tokens and nonces by length and alphabet. No signature, claim or
 * expiry is examined, so passing says nothing about whether a token is genuine.
 */
#include "account/TokenShape.h"

#include <QList>

namespace cantomelle {

namespace {

constexpr qsizetype kIDTokenLimit = 16'384;
constexpr qsizetype kNonceLimit = 256;

} // namespace

bool isTokenCharacter(QChar c)
{
    const char16_t u = c.unicode();
    // Explicit ASCII ranges, since QChar's own letter and digit tests also accept other scripts.
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '_';
}

bool isTokenText(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (!isTokenCharacter(c))
            return false;
    }
    return true;
}

bool isWellFormedJWT(const QString& token)
{
    if (token.toUtf8().size() > kIDTokenLimit)
        return false;
    // The split keeps empty pieces, so "a..b" has three and is refused by isTokenText, while "a.b"
    // fails the count.
    const QList<QStringView> pieces = QStringView(token).split(QLatin1Char('.'));
    if (pieces.size() != 3)
        return false;
    for (const QStringView piece : pieces) {
        if (!isTokenText(piece))
            return false;
    }
    return true;
}

bool isValidIDTokenRequest(const QString& idToken, const QString& nonce)
{
    return isWellFormedJWT(idToken) && nonce.toUtf8().size() <= kNonceLimit && isTokenText(nonce);
}

} // namespace cantomelle
