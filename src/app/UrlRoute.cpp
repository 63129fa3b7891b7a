#include "app/UrlRoute.h"

#include <QStringList>

namespace cantomelle {

std::vector<QUrl> UrlRoute::linksIn(const QStringList& arguments)
{
    std::vector<QUrl> links;
    for (const QString& argument : arguments) {
        const QUrl url(argument, QUrl::StrictMode);
        if (url.isValid() && url.scheme() == scheme)
            links.push_back(url);
    }
    return links;
}

bool UrlRoute::open(const QUrl& url) const
{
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
