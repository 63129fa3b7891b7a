/*
 * Accepts a Google client identifier only if it matches the expected form, and derives from it the
 * address that the browser is sent back to. make trims and checks the text, then stores both the
 * whole identifier and the part before the domain. The redirect methods build on that stored
 * prefix without checking again, which is sound because the constructor is private and make runs
 * its checks before calling it.
 */
#include "account/GoogleClient.h"

#include <QStringList>

#include <algorithm>

namespace cantomelle {

namespace {

constexpr qsizetype kClientIDLimit = 200;

bool allOf(QStringView text, bool (*allowed)(char16_t))
{
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [allowed](QChar c) { return allowed(c.unicode()); });
}

bool digit(char16_t u)
{
    return u >= '0' && u <= '9';
}

bool lowerOrDigit(char16_t u)
{
    return digit(u) || (u >= 'a' && u <= 'z');
}

QString withoutSpacesAndTabs(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(start, end - start);
}

} // namespace

GoogleClient::GoogleClient(QString clientID, QString prefix, QString clientDomain)
    : m_clientID(std::move(clientID)), m_prefix(std::move(prefix)), m_clientDomain(std::move(clientDomain))
{
}

std::optional<GoogleClient> GoogleClient::make(const std::optional<QString>& clientID, const QString& clientDomain)
{
    if (!clientID)
        return std::nullopt;
    const QString trimmed = withoutSpacesAndTabs(*clientID);
    const QString suffix = QLatin1Char('.') + clientDomain;
    // The limit counts UTF-8 bytes, not characters. The suffix carries its leading dot, so the
    // domain must stand as whole labels.
    if (trimmed.toUtf8().size() > kClientIDLimit || !trimmed.endsWith(suffix))
        return std::nullopt;
    const QString prefix = trimmed.left(trimmed.size() - suffix.size());
    const qsizetype dash = prefix.indexOf(QLatin1Char('-'));
    // An empty run fails allOf, so "-ab" and "12-" are refused. The split is at the first dash, so
    // a second one, as in "12-a-b", lands in the right part and fails there.
    if (dash < 0 || !allOf(QStringView(prefix).left(dash), digit)
        || !allOf(QStringView(prefix).mid(dash + 1), lowerOrDigit))
        return std::nullopt;
    return GoogleClient(trimmed, prefix, clientDomain);
}

QString GoogleClient::redirectScheme() const
{
    // With the domain "apps.googleusercontent.com" and the prefix "12-ab" this gives
    // "com.googleusercontent.apps.12-ab".
    QStringList labels = m_clientDomain.split(QLatin1Char('.'));
    std::reverse(labels.begin(), labels.end());
    return labels.join(QLatin1Char('.')) + QLatin1Char('.') + m_prefix;
}

QString GoogleClient::redirectURI() const
{
    return redirectScheme() + QStringLiteral(":/oauth2redirect");
}

} // namespace cantomelle
