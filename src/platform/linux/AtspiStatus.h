#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace cantomelle {

// The session's accessibility switch, `org.a11y.Status.IsEnabled` on the accessibility bus
// launcher. `read` asks once without waiting for the answer; afterwards the value is kept by
// the launcher's PropertiesChanged signal and by each new owner of `org.a11y.Bus`, so readers
// never wait. Until the first answer the switch reads as off on a running bus.
class AtspiStatus final : public QObject {
    Q_OBJECT

public:
    static constexpr int readTimeoutMilliseconds = 250;
    static constexpr int turnOnTimeoutMilliseconds = 2000;

    explicit AtspiStatus(QDBusConnection bus, QObject* parent = nullptr);

    // The answer, or its absence after readTimeoutMilliseconds, arrives on the event loop.
    void read();
    bool enabled() const { return m_enabled; }
    bool running() const { return m_running; }
    // Sets IsEnabled to true; `done` gets the value in force when the launcher answered.
    void turnOn(std::function<void(bool enabled)> done);

private Q_SLOTS:
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    void ownerChanged(const QString& newOwner);
    void readWithin(int timeoutMilliseconds);
    void takeReply(const class QDBusMessage& reply);

    QDBusConnection m_bus;
    bool m_enabled = false;
    bool m_running = true;
};

} // namespace cantomelle
