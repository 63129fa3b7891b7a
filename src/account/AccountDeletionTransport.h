#pragma once

#include "livecleanup/cloud/CloudEditingSession.h"
#include "net/HttpExchange.h"
#include "runtime/CancelToken.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace cantomelle {

// Asks the backend to delete the account. `deleteAccount` returns only when the server confirmed
// the deletion. Before sending it throws AccountError `invalidSession` for an unusable session
// and Cancelled when `cancel` is cancelled; once sent, the server may have acted whatever
// went wrong, so every failure is `deletionUnconfirmed`, except the server's own word that
// deletion is switched off (`deletionUnavailable`). It keeps nothing between calls. Main thread.
struct AccountDeletionTransport {
    // The server's answer; each member only when present.
    struct Reply {
        std::optional<bool> deleted;
        std::optional<QString> error;

        // None for a body that is not such an object.
        static std::optional<Reply> decode(const QByteArray& body);
    };

    using Delete = std::function<QCoro::Task<void>(CloudEditingSession session, CancelToken cancel)>;

    static inline const QByteArray confirmation = QByteArrayLiteral(R"({"confirmation":"delete_my_account"})");

    // AccountError `invalidConfiguration` when the publishable key may not be sent; nothing
    // is sent here.
    static AccountDeletionTransport make(const QString& publishableKey, const QUrl& baseUrl, HttpExchange exchange);

    Delete deleteAccount;
};

} // namespace cantomelle
