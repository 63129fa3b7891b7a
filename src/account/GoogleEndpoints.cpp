/*
 * Supplies the live Google addresses, in the field order of the struct: authorization, token,
 * client domain.
 */
#include "account/GoogleEndpoints.h"

namespace cantomelle {

GoogleEndpoints GoogleEndpoints::standard()
{
    return { QUrl(QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth")),
        QUrl(QStringLiteral("https://oauth2.googleapis.com/token")), QStringLiteral("apps.googleusercontent.com") };
}

} // namespace cantomelle
