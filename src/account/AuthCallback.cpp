#include "account/AuthCallback.h"

#include "account/QueryItems.h"
#include "account/TokenShape.h"

#include <QUrl>

namespace cantomelle {

namespace {

constexpr qsizetype kCallbackLimit = 8'192;
constexpr qsizetype kCodeLimit = 2'048;

} // namespace

bool isValidAuthCallbackURL(const QString& url, const QString& scheme)
{
    if (url.toUtf8().size() > kCallbackLimit)
        return false;
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || scheme.isEmpty())
        return false;
    // Scheme, host "auth", no user, password or port, and the path, exactly as written.
    const QString start = scheme + QStringLiteral("://auth/callback?");
    if (!url.startsWith(start) || parsed.hasFragment())
        return false;
    // Judged as written: a parsed URL has already turned escapes of letters into letters.
    const std::vector<QueryItem> items = queryItems(QStringView(url).mid(start.size()), false);
    if (items.size() != 1 || items[0].name != QLatin1String("code") || !items[0].value)
        return false;
    const QString& code = *items[0].value;
    return code.toUtf8().size() <= kCodeLimit && isTokenText(code);
}

} // namespace cantomelle
