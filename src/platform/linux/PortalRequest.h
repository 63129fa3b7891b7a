#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <optional>

namespace cantomelle {

// One request to an XDG desktop portal: the call, then the Response signal on the request's
// object, taken only from the portal that answered the call.
class PortalRequest final : public QObject {
    Q_OBJECT

public:
    struct Answer {
        // 0 success, 1 cancelled by the person, 2 ended otherwise.
        uint code = 2;
        QVariantMap results;
        // The portal's unique name on the bus.
        QString portal;
    };

    // A token for "handle_token" or "session_handle_token", unique for this program.
    static QString newToken();
    // Sends `call`, whose options carry `token` as "handle_token", and waits for its Response.
    // Nothing when the call itself failed (no portal, no such interface).
    static QCoro::Task<std::optional<Answer>> ask(QDBusConnection bus, QDBusMessage call, QString token);

Q_SIGNALS:
    void answered();

private Q_SLOTS:
    void response(const QDBusMessage& message);

private:
    PortalRequest(QDBusConnection bus, QString path);
    ~PortalRequest() override;
    void listen(const QString& path);

    QDBusConnection m_bus;
    QString m_path;
    QString m_portal;
    std::optional<Answer> m_answer;
};

} // namespace cantomelle
