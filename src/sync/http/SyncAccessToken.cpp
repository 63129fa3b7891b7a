/*
 * Checks a token's shape, then its claims against the session, then the expiry against the clock.
 * Each failure ends in `refuse`, so a malformed token and a mismatched one look the same to the
 * caller.
 */
#include "sync/http/SyncAccessToken.h"

#include "net/AccessToken.h"
#include "runtime/JsonCoding.h"
#include "runtime/JsonDocument.h"
#include "runtime/ReferenceDate.h"
#include "syncrecords/SyncHTTPFailure.h"

#include <QList>

#include <cmath>

namespace cantomelle::SyncHTTPTransport {

namespace {

struct Claims {
    QUuid sub;
    QUuid sessionID;
    double exp = 0;
    QString role;
    QString aud;
    QString iss;
    std::optional<bool> isAnonymous;
};

[[noreturn]] void refuse()
{
    throw SyncHTTPFailureError(SyncHTTPFailure::notAuthorized);
}

Claims claimsOf(QStringView payload)
{
    std::optional<QByteArray> bytes = decodeTokenPiece(payload);
    if (!bytes)
        refuse();
    auto document = JsonDocument::parse(std::move(*bytes));
    if (!document)
        refuse();
    try {
        const JsonObjectReader r(document->root());
        // A missing or mistyped claim throws and is turned into the same refusal below; only
        // "is_anonymous" may be absent, which counts as false.
        return { r.uuid("sub"), r.uuid("session_id"), r.number("exp"), r.string("role"), r.string("aud"),
            r.string("iss"), r.optionalBoolean("is_anonymous") };
    } catch (const JsonDecodingError&) {
        refuse();
    }
}

} // namespace

void validateAccessToken(const QString& token, const SyncSessionIdentity& identity, double now, const QString& issuer)
{
    if (!isUsableAccessToken(token))
        refuse();
    const QList<QStringView> pieces = QStringView(token).split(QLatin1Char('.'));
    if (pieces.size() != 3)
        refuse();
    // The split keeps empty pieces: "a..c" gives three and passes the count, so each is checked
    // too.
    for (const QStringView piece : pieces) {
        if (piece.isEmpty())
            refuse();
    }
    const Claims claims = claimsOf(pieces[1]);
    const QLatin1String authenticated("authenticated");
    if (claims.sub != identity.accountID || claims.sessionID != identity.sessionID || claims.role != authenticated
        || claims.aud != authenticated || claims.iss != issuer || claims.isAnonymous.value_or(false))
        refuse();
    // The same shift the account side makes of "exp", so that its sessions match exactly.
    if (!std::isfinite(claims.exp) || claims.exp - ReferenceDate::secondsFrom1970 != identity.expiresAt)
        refuse();
    // Expiry at exactly `now` is refused; the negated form refuses a NaN `now` as well.
    if (!(identity.expiresAt > now))
        refuse();
}

} // namespace cantomelle::SyncHTTPTransport
