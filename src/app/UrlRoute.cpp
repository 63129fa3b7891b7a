/*
 * Picks the openable links out of launch arguments and passes a link on to the first taker. Paths
 * must go through withFileUrls before linksIn, which recognises files only as URLs.
 */
#include "app/UrlRoute.h"

#include <QFileInfo>
#include <QStringList>

namespace cantomelle {

std::vector<QUrl> UrlRoute::linksIn(const QStringList& arguments)
{
    std::vector<QUrl> links;
    for (const QString& argument : arguments) {
        const QUrl url(argument, QUrl::StrictMode);
        if (url.isValid() && (url.scheme() == scheme || (url.isLocalFile() && url.host().isEmpty())))
            links.push_back(url);
    }
    return links;
}

QStringList UrlRoute::withFileUrls(const QStringList& arguments)
{
    QStringList given;
    for (const QString& argument : arguments) {
        const QFileInfo file(argument);
        const bool path = !argument.isEmpty() && !argument.startsWith(QLatin1Char('-'))
            && !argument.contains(QStringLiteral("://"));
        given.append(path ? QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded) : argument);
    }
    return given;
}

bool UrlRoute::open(const QUrl& url) const
{
    // Hooks are asked in the order they were added, and the first true ends the search.
    for (const Hook& hook : m_hooks) {
        if (hook(url))
            return true;
    }
    if (!m_handler)
        return false;
    m_handler(url);
    return true;
}

} // namespace cantomelle
