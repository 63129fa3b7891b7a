/*
 * Runs a headless mutter in a temporary folder and makes it the desktop for this process, its
 * clients and the services the bus starts. start() launches it, waits until it is usable, and then
 * exports the environment. The copy and paste helpers act as separate Wayland clients in that same
 * environment, so they need a successful start() first.
 */
#include "MutterDesktop.h"

#include "WlClipboardTools.h"

#include "support/EventLoop.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace cantomelle::test {

MutterDesktop::MutterDesktop()
{
    // Both output channels go to one log, from which start() quotes when mutter fails.
    m_mutter.setProcessChannelMode(QProcess::MergedChannels);
    m_mutter.setStandardOutputFile(m_folder.filePath(QStringLiteral("mutter.log")));
}

MutterDesktop::~MutterDesktop()
{
    if (m_mutter.state() == QProcess::NotRunning)
        return;
    // Mutter is asked to end and gets 10 seconds before it is killed. The last wait sees it gone
    // before the temporary folder with its socket and log is removed.
    m_mutter.terminate();
    if (!m_mutter.waitForFinished(10000))
        m_mutter.kill();
    m_mutter.waitForFinished(10000);
}

std::optional<QString> MutterDesktop::missing()
{
    for (const char* program : { "mutter", "chromium", "firefox-esr", "gnome-terminal", "wl-copy", "wl-paste" }) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            return QString::fromLatin1(program) + QStringLiteral(" is not installed");
    }
    // These services are not on the search path, so they are looked up by their full paths.
    for (const char* service : { "/usr/libexec/xdg-desktop-portal", "/usr/libexec/xdg-desktop-portal-gnome" }) {
        if (!QFile::exists(QString::fromLatin1(service)))
            return QString::fromLatin1(service) + QStringLiteral(" is not installed");
    }
    return std::nullopt;
}

bool MutterDesktop::start(int timeoutMs)
{
    const QString runtime = m_folder.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    // A runtime folder has to be accessible to its owner alone.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // Keeps mutter from seeing the displays of a session that the tests may be running in.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    m_mutter.setProcessEnvironment(environment);
    m_mutter.start(QStandardPaths::findExecutable(QStringLiteral("mutter")),
        { QStringLiteral("--headless"), QStringLiteral("--wayland"), QStringLiteral("--no-x11"),
            QStringLiteral("--virtual-monitor"), QStringLiteral("1280x800"),
            QStringLiteral("--wayland-display=wayland-cantomelle") });
    // Set before clientEnvironment() is called below, which passes this path on to the clients.
    m_socket = runtime + QStringLiteral("/wayland-cantomelle");
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString service = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
    const bool ready = processEventsUntil(
        [&] {
            // The wait also ends when mutter exits, so a failed launch does not use up the whole
            // timeout. Otherwise both the socket and the bus name must be there, because clients
            // need the one and the remote desktop portal the other.
            return m_mutter.state() == QProcess::NotRunning
                || (QFile::exists(m_socket) && bus.interface()->isServiceRegistered(service).value());
        },
        timeoutMs);
    // The wait reports success for an exited mutter too, so its state is checked again. The
    // failure text quotes the last 2000 bytes of the log.
    if (!ready || m_mutter.state() == QProcess::NotRunning) {
        QFile log(m_folder.filePath(QStringLiteral("mutter.log")));
        log.open(QIODevice::ReadOnly);
        m_failure = QStringLiteral("mutter did not start: ") + QString::fromUtf8(log.readAll().right(2000));
        return false;
    }
    const QProcessEnvironment clients = clientEnvironment();
    QMap<QString, QString> activation;
    for (const QString& name : { QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("XDG_SESSION_TYPE"),
             QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GDK_BACKEND") }) {
        // Set in this process as well, because the program's services under test run inside it and
        // look for their session there.
        m_exported.set(name.toUtf8(), clients.value(name).toUtf8());
        activation.insert(name, clients.value(name));
    }
    m_exported.set("DISPLAY", QByteArray());
    // The portals and the terminal's server are started by the bus, with what it was told.
    QDBusMessage update = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("UpdateActivationEnvironment"));
    // The map type must be known to QtDBus before the call can be marshalled.
    qDBusRegisterMetaType<QMap<QString, QString>>();
    update << QVariant::fromValue(activation);
    // Services that the bus already started keep their old environment, so this has to come before
    // anything calls the portals.
    const QDBusMessage updated = bus.call(update);
    if (updated.type() == QDBusMessage::ErrorMessage) {
        m_failure = QStringLiteral("the bus kept its environment: ") + updated.errorMessage();
        return false;
    }
    return true;
}

QProcessEnvironment MutterDesktop::clientEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An absolute socket path: each client keeps its own runtime folder.
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), m_socket);
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
    environment.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("wayland"));
    environment.insert(QStringLiteral("MOZ_ENABLE_WAYLAND"), QStringLiteral("1"));
    // Without an X display a client cannot fall back to X11 and has to use mutter's Wayland
    // socket.
    environment.remove(QStringLiteral("DISPLAY"));
    return environment;
}

bool MutterDesktop::copy(const QString& text)
{
    return copyWithWlCopy(clientEnvironment(), text);
}

std::optional<QString> MutterDesktop::pasted()
{
    // Reads through a client of its own, so it shows what other applications would get and not
    // what this process believes it holds.
    return pasteWithWlPaste(clientEnvironment());
}

} // namespace cantomelle::test
