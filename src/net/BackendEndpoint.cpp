/*
 * Appends one path to another as they stand, adding no slash between them.
 */
#include "net/BackendEndpoint.h"

namespace cantomelle {

QUrl backendEndpoint(const QUrl& baseUrl, const QString& path)
{
    QUrl url = baseUrl;
    url.setPath(baseUrl.path() + path);
    return url;
}

} // namespace cantomelle
