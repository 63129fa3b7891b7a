/*
 * Runs a dbus-daemon of the test's own in a temporary folder and hands out connections to it, so
 * tests needn't use the desktop's session bus. start() must succeed first, since the address it
 * reads is what connect() and serviceEnvironment() pass on. Services are child processes started
 * through launch() and kept until stopServices() or the destructor ends them. startService and
 * startServiceUnheard differ in how they wait for the service's name: the first runs the event
 * loop, the second blocks.
 */
#include "PrivateSessionBus.h"

#include "support/EventLoop.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>

namespace cantomelle::test {

namespace {
// A service that has not taken its name by then is not coming.
constexpr qint64 kServiceStartMs = 20000;
} // namespace

// Takes things down against the order of their dependence: connections, then services, then the
// daemon they talk to, then the folder with its socket.
PrivateSessionBus::~PrivateSessionBus()
{
    for (const QString& name : m_connections)
        QDBusConnection::disconnectFromBus(name);
    stopServices();
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }
    // A service's own helpers may end a moment after it and still be writing in the folder:
    // it goes once they have let it be.
    m_folder.setAutoRemove(false);
    // removeRecursively is false as long as something could not be removed, so the attempt is
    // repeated.
    processEventsUntil([path = m_folder.path()] { return QDir(path).removeRecursively(); });
}

bool PrivateSessionBus::start()
{
    if (!m_folder.isValid() || QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        return false;
    const QString config = m_folder.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The socket lies in the temporary folder, and the policy lets any client own any name, so a
    // mock can take a portal's.
    file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                              "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\"><busconfig>"
                              "<type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                              "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                              "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>")
                   .arg(m_folder.path())
                   .toUtf8());
    file.close();
    // With --nofork the daemon stays the process that QProcess started and can end. It prints its
    // address once it listens, so the first line also tells that clients may connect.
    m_daemon.start(QStringLiteral("dbus-daemon"),
        { QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address") });
    if (!m_daemon.waitForReadyRead(20000))
        return false;
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    return !m_address.isEmpty();
}

QProcessEnvironment PrivateSessionBus::serviceEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    environment.insert(QStringLiteral("HOME"), m_folder.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_folder.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_folder.filePath(QStringLiteral("data")));
    // Without a display in its environment, a service isn't pointed at the desktop of whoever runs
    // the tests.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return environment;
}

// Qt keeps connections by name: asking for a name already in use returns the existing connection,
// not a second one.
QDBusConnection PrivateSessionBus::connect(const QString& name)
{
    m_connections << name;
    return QDBusConnection::connectToBus(m_address, name);
}

void PrivateSessionBus::stopServices()
{
    for (const auto& service : m_services) {
        service->terminate();
        if (!service->waitForFinished(5000)) {
            service->kill();
            service->waitForFinished(5000);
        }
    }
    m_services.clear();
}

bool PrivateSessionBus::launch(
    const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(program, arguments);
    // Says that the process runs, not that it has taken its bus name; the callers wait for that.
    if (!process->waitForStarted(20000))
        return false;
    m_services.push_back(std::move(process));
    return true;
}

bool PrivateSessionBus::startService(const QString& program, const QStringList& arguments, const QString& service,
    const QProcessEnvironment& environment)
{
    if (!launch(program, arguments, environment))
        return false;
    QDBusConnection watcher = connect(QStringLiteral("private-bus-watcher"));
    return processEventsUntil([&] { return watcher.interface()->isServiceRegistered(service).value(); });
}

bool PrivateSessionBus::startServiceUnheard(const QString& program, const QStringList& arguments,
    const QString& service, const QProcessEnvironment& environment)
{
    if (!launch(program, arguments, environment))
        return false;
    QDBusConnection watcher = connect(QStringLiteral("private-bus-watcher"));
    QDBusMessage hasOwner = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("NameHasOwner"));
    hasOwner << service;
    QElapsedTimer waited;
    waited.start();
    // Each answer is a round trip to the bus, so the loop waits on the service, not the clock.
    while (waited.elapsed() < kServiceStartMs) {
        // A blocking call doesn't run the event loop, so signals of the starting service aren't
        // delivered to this thread's objects in the meantime.
        const QDBusMessage reply = watcher.call(hasOwner, QDBus::Block);
        if (!reply.arguments().isEmpty() && reply.arguments().constFirst().toBool())
            return true;
    }
    return false;
}

} // namespace cantomelle::test
