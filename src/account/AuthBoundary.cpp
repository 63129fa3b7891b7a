/*
 * Turns an access token and the user the server reported into a session, or throws. Size and shape
 * are checked first, then the middle piece is decoded as JSON claims, which are compared with the
 * account, issuer and time given. Refusals share one error kind, so a caller cannot tell which
 * check failed. The email is judged apart: an unusable address leaves the session without one
 * instead of refusing it.
 */
#include "account/AuthBoundary.h"

#include "net/AccountError.h"
#include "account/TokenShape.h"
#include "net/AccessToken.h"
#include "runtime/JsonCoding.h"
#include "runtime/JsonDocument.h"
#include "runtime/ReferenceDate.h"

#include <cmath>

namespace cantomelle::AuthBoundary {

namespace {

constexpr qsizetype kAccessTokenLimit = 8'192;
constexpr qsizetype kEmailLimit = 254;

struct Claims {
    QUuid sub;
    QUuid sessionID;
    QString iss;
    QString aud;
    double exp = 0;
};

[[noreturn]] void refuse()
{
    throw AccountError(AccountError::Kind::invalidSession);
}

QByteArray payloadBytes(QStringView piece)
{
    std::optional<QByteArray> decoded = decodeTokenPiece(piece);
    if (!decoded)
        refuse();
    return std::move(*decoded);
}

// A claim that is missing or of the wrong type throws inside the reader and ends in the same
// refusal as malformed JSON.
Claims decodeClaims(QByteArray payload)
{
    auto document = JsonDocument::parse(std::move(payload));
    if (!document || !document->root().isObject())
        refuse();
    try {
        const JsonObjectReader claims(document->root());
        return { claims.uuid("sub"), claims.uuid("session_id"), claims.string("iss"), claims.string("aud"),
            claims.number("exp") };
    } catch (const JsonDecodingError&) {
        refuse();
    }
}

bool isEmailBreaker(QChar c)
{
    // The categories add what isSpace() does not cover, such as the zero-width space U+200B, a
    // format character.
    const QChar::Category category = c.category();
    return c.isSpace() || category == QChar::Separator_Space || category == QChar::Separator_Line
        || category == QChar::Separator_Paragraph || category == QChar::Other_Control
        || category == QChar::Other_Format;
}

} // namespace

CloudEditingSession verifyAccessToken(const QString& accessToken, const QUuid& accountID, bool isAnonymous,
    const std::optional<QString>& email, double now, const QString& issuer)
{
    if (isAnonymous || accessToken.toUtf8().size() > kAccessTokenLimit)
        refuse();
    const QList<QStringView> pieces = QStringView(accessToken).split(QLatin1Char('.'));
    if (pieces.size() != 3)
        refuse();
    for (const QStringView piece : pieces) {
        if (!isTokenText(piece))
            refuse();
    }
    const Claims claims = decodeClaims(payloadBytes(pieces[1]));
    if (claims.sub != accountID || claims.iss != issuer || claims.aud != QLatin1String("authenticated"))
        refuse();
    // `now` counts from 2001 and `exp` from 1970, so the offset is added here and taken off again
    // for the session. An `exp` equal to the present is refused.
    if (!std::isfinite(claims.exp) || !(now + ReferenceDate::secondsFrom1970 < claims.exp))
        refuse();
    return { accountID, claims.sessionID, accessToken, claims.exp - ReferenceDate::secondsFrom1970,
        normalizedEmail(email) };
}

std::optional<QString> normalizedEmail(const std::optional<QString>& email)
{
    if (!email)
        return std::nullopt;
    const QString trimmed = email->trimmed();
    // The limit is on UTF-8 bytes, so an "é" counts as two.
    const qsizetype bytes = trimmed.toUtf8().size();
    if (bytes < 1 || bytes > kEmailLimit || trimmed.count(QLatin1Char('@')) != 1 || trimmed.startsWith(QLatin1Char('@'))
        || trimmed.endsWith(QLatin1Char('@')))
        return std::nullopt;
    for (const QChar c : trimmed) {
        if (isEmailBreaker(c))
            return std::nullopt;
    }
    return trimmed;
}

} // namespace cantomelle::AuthBoundary
