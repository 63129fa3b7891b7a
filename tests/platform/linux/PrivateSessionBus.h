#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <memory>

namespace cantomelle::test {

// A session bus of the test's own that activates nothing, in a folder that also serves as the
// home, runtime and configuration folder of the services the test starts on it.
class PrivateSessionBus {
public:
    PrivateSessionBus() = default;
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // False when dbus-daemon is missing or does not start.
    bool start();
    const QString& address() const { return m_address; }
    QString folder() const { return m_folder.path(); }
    // The environment of a service on this bus, with no display.
    QProcessEnvironment serviceEnvironment() const;
    // Another connection to the bus under `name`, closed with the bus.
    QDBusConnection connect(const QString& name);
    // Starts `program` on the bus and waits until it owns `service`; false when it did not.
    bool startService(const QString& program, const QStringList& arguments, const QString& service,
        const QProcessEnvironment& environment);
    // As startService, without turning the event loop while it waits: the test's connections
    // hear of the service only once the test turns it.
    bool startServiceUnheard(const QString& program, const QStringList& arguments, const QString& service,
        const QProcessEnvironment& environment);
    // Ends the services started so far, as a session ends them.
    void stopServices();

private:
    bool launch(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment);

    QTemporaryDir m_folder;
    QProcess m_daemon;
    std::vector<std::unique_ptr<QProcess>> m_services;
    QStringList m_connections;
    QString m_address;
};

} // namespace cantomelle::test
