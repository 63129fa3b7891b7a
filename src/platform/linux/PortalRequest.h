#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QObject>
#include <QVariantMap>

#include "runtime/Clock.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace cantomelle {

// One request to an XDG desktop portal: the call, then the Response signal on the request's
// object, taken only from the portal that answered the call, within a time limit on the clock.
class PortalRequest final : public QObject {
    Q_OBJECT

public:
    struct Answer {
        // 0 success, 1 cancelled by the person, 2 ended otherwise.
        uint code = 2;
        QVariantMap results;
        // The portal's unique name on the bus.
        QString portal;
        // No Response came within the limit (code 2).
        bool timedOut = false;
    };

    // A token for "handle_token" or "session_handle_token", unique for this program.
    static QString newToken();
    // Sends `call`, whose options carry `token` as "handle_token", and waits for its Response,
    // at most `limit`. Nothing when the call itself failed (no portal, no such interface).
    static QCoro::Task<std::optional<Answer>> ask(QDBusConnection bus, QDBusMessage call, QString token, Seconds limit);

Q_SIGNALS:
    void answered();

private Q_SLOTS:
    void response(const QDBusMessage& message);
    void replied(QDBusPendingCallWatcher* watcher);

private:
    PortalRequest(QDBusConnection bus, QString path);
    ~PortalRequest() override;
    void listen(const QString& path);
    void end();

    QDBusConnection m_bus;
    QString m_path;
    QString m_portal;
    std::optional<Answer> m_answer;
    bool m_ended = false;
};

} // namespace cantomelle
