/*
 * Judges URLs by comparing their parsed parts with fixed values. Both checks begin with the same
 * test for a plain URL on the base's origin; the endpoint check then needs an exact path, and the
 * Google check goes on to the query's items.
 */
#include "account/AuthUrlChecks.h"

#include "account/QueryItems.h"

#include <QSet>

#include <array>

namespace cantomelle {

namespace {

// Both absent counts as equal, one absent does not.
bool sameOrigin(const QUrl& url, const QUrl& base)
{
    // port() is -1 when none is written, so an explicit ":443" does not match a base without a
    // port.
    return url.scheme() == base.scheme() && url.host() == base.host() && url.port() == base.port();
}

bool plainUrl(const QUrl& url)
{
    return url.isValid() && url.userName().isEmpty() && url.password().isEmpty() && !url.hasFragment();
}

} // namespace

QString authCallbackURL(const QString& scheme)
{
    return scheme + QStringLiteral("://auth/callback");
}

bool isAuthEndpoint(const QUrl& url, const QUrl& base)
{
    static const std::array<QString, 4> paths { QStringLiteral("/auth/v1/otp"), QStringLiteral("/auth/v1/token"),
        QStringLiteral("/auth/v1/user"), QStringLiteral("/auth/v1/logout") };
    if (!plainUrl(url) || !sameOrigin(url, base))
        return false;
    // The encoded form keeps escapes visible, so "/auth/v1%2Fotp" does not pass for
    // "/auth/v1/otp".
    const QString path = url.path(QUrl::FullyEncoded);
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

bool isGoogleAuthorizeURL(const QUrl& url, const QUrl& base, const QString& scheme)
{
    if (!plainUrl(url) || !sameOrigin(url, base) || url.path(QUrl::FullyEncoded) != QLatin1String("/auth/v1/authorize")
        || !url.hasQuery())
        return false;
    const std::vector<QueryItem> items = queryItems(url);
    const std::optional<QString> challenge = queryItemValue(QStringLiteral("code_challenge"), items);
    // A missing item compares unequal to its expected text. The challenge differs for each
    // sign-in, so it only has to be present and not empty.
    if (queryItemValue(QStringLiteral("provider"), items) != QLatin1String("google")
        || queryItemValue(QStringLiteral("redirect_to"), items) != authCallbackURL(scheme)
        || queryItemValue(QStringLiteral("code_challenge_method"), items) != QLatin1String("s256") || !challenge
        || challenge->isEmpty())
        return false;
    static const QSet<QString> allowed { QStringLiteral("provider"), QStringLiteral("redirect_to"),
        QStringLiteral("code_challenge"), QStringLiteral("code_challenge_method") };
    // The tests above prove that the needed items are there; this refuses additional names, such
    // as "scope".
    for (const QueryItem& item : items) {
        if (!allowed.contains(item.name))
            return false;
    }
    return true;
}

} // namespace cantomelle
