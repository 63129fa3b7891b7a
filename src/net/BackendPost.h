#pragma once

#include "net/HttpRequest.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace cantomelle {

// The one request form of the signed-in calls to the backend's procedures and functions
// (cleanup and notes consent, account deletion): a JSON POST with the publishable key and the
// session's access token, 10 seconds of silence and 15 in all, at most 1,024 reply bytes, from
// the request's own URL only.
struct BackendPost {
    static constexpr qint64 replyLimit = 1'024;
    static constexpr Seconds idleTimeout { 10.0 };
    static constexpr Seconds wholeTimeout { 15.0 };

    static HttpRequest make(const QUrl& url, const QByteArray& publishableKey, const QString& accessToken,
        QByteArray body, CancelToken cancel);
};

} // namespace cantomelle
