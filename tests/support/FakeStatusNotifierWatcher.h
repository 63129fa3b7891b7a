#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QStringList>

#include <vector>

namespace cantomelle::test {

// One tray item as it registered: its bus name and object path.
struct StatusNotifierRegistration {
    QString service;
    QString path;
};

// The desktop's tray host as the session bus sees it: the watcher service that tray items
// register with, and that says whether a host shows them. Qt asks it once, when the first
// tray icon is made, so start it before the program under test.
class FakeStatusNotifierWatcher final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredStatusNotifierItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    explicit FakeStatusNotifierWatcher(bool hostRegistered = true, QDBusConnection bus = QDBusConnection::sessionBus());
    ~FakeStatusNotifierWatcher() override;

    // Takes the watcher's name; false when the bus is not there or another process has it.
    bool start();

    // The items still on the bus, in the order they registered.
    const std::vector<StatusNotifierRegistration>& items() const { return m_items; }
    // How many items ever registered.
    int registrations() const { return m_registrations; }

    QStringList registeredStatusNotifierItems() const;
    bool isStatusNotifierHostRegistered() const { return m_hostRegistered; }
    int protocolVersion() const { return 0; }

public Q_SLOTS:
    // `service` is a bus name, or an object path on the caller's own connection.
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message);

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    void serviceGone(const QString& service);

    QDBusConnection m_bus;
    bool m_hostRegistered;
    bool m_started = false;
    QDBusServiceWatcher m_itemOwners;
    std::vector<StatusNotifierRegistration> m_items;
    int m_registrations = 0;
};

} // namespace cantomelle::test
