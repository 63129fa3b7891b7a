#pragma once

#include "livecleanup/cloud/CloudEditingSession.h"
#include "net/HttpExchange.h"
#include "runtime/CancelToken.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>

namespace cantomelle {

// Records the account's cloud-cleanup consent on the backend. `update` returns once the server
// has recorded the choice. It throws AccountError `invalidSession` before sending for the
// dictionary without cloud cleanup or an unusable session, Cancelled when `cancel` is
// cancelled before sending or while the reply is read, and `unavailable` for every other
// failure. It keeps nothing between calls. Main thread.
struct CleanupConsentTransport {
    // The request body: both false is a withdrawal.
    struct Flags {
        bool cloud = false;
        bool dictionary = false;

        QByteArray toJson() const;
    };

    using Update = std::function<QCoro::Task<void>(
        CloudEditingSession session, bool cloud, bool dictionary, CancelToken cancel)>;

    // AccountError `invalidConfiguration` when the publishable key may not be sent; nothing
    // is sent here.
    static CleanupConsentTransport make(const QString& publishableKey, const QUrl& baseUrl, HttpExchange exchange);

    Update update;
};

} // namespace cantomelle
