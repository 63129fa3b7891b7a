/*
 * Turns a failed exchange into one short line of text: text() joins the failure's name, the HTTP
 * status and Qt's error number.
 */
#include "net/HttpFailure.h"

namespace cantomelle {

const char* httpFailureName(HttpFailure::Kind kind)
{
    switch (kind) {
    case HttpFailure::Kind::offline:
        return "offline";
    case HttpFailure::Kind::timedOut:
        return "timedOut";
    case HttpFailure::Kind::tooLarge:
        return "tooLarge";
    case HttpFailure::Kind::redirected:
        return "redirected";
    case HttpFailure::Kind::wrongReplyUrl:
        return "wrongReplyUrl";
    case HttpFailure::Kind::tls:
        return "tls";
    case HttpFailure::Kind::refused:
        return "refused";
    case HttpFailure::Kind::badReply:
        return "badReply";
    case HttpFailure::Kind::cancelled:
        return "cancelled";
    case HttpFailure::Kind::bodyWriteFailed:
        return "bodyWriteFailed";
    case HttpFailure::Kind::refusedHead:
        return "refusedHead";
    }
    // Reached only by a value that matches no enumerator; such a kind reads as a bad reply.
    return "badReply";
}

QString HttpFailure::text() const
{
    // A time-out before any head arrived reads failure=timedOut status=0 network-error=0.
    return QStringLiteral("failure=%1 status=%2 network-error=%3")
        .arg(QLatin1String(httpFailureName(kind)))
        .arg(status)
        .arg(int(networkError));
}

} // namespace cantomelle
