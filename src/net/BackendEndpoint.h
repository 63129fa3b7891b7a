#pragma once

#include <QString>
#include <QUrl>

namespace cantomelle {

// An address of the backend: `path` ("/rest/v1/rpc/…", "/functions/v1/…") after the base
// URL's own path, its query and fragment kept as they are.
QUrl backendEndpoint(const QUrl& baseUrl, const QString& path);

} // namespace cantomelle
