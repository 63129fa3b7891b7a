/*
 * Builds a short text from the failure's kind, adding the stored number for a status: a 404 reply
 * reads status(404).
 */
#include "updates/UpdateDownloadFailure.h"

namespace cantomelle {

QString UpdateDownloadFailure::text() const
{
    switch (kind) {
    case Kind::status:
        return QStringLiteral("status(%1)").arg(status);
    case Kind::url:
        return QStringLiteral("url");
    case Kind::redirected:
        return QStringLiteral("redirected");
    case Kind::tooLarge:
        return QStringLiteral("tooLarge");
    }
    return QString();
}

} // namespace cantomelle
