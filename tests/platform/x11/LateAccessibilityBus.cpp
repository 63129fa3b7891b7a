/*
 * Runs a private D-Bus daemon and plays the accessibility bus launcher on it, but not before the
 * test asks. Starting the daemon also takes the AT_SPI_BUS property off the root window, so an
 * application given this environment finds neither route to accessibility. Offering fetches the
 * real address from the test's own session bus, puts the property back and then claims the service
 * name on the private bus. From there the message handler answers the applications. The saved
 * property is shared state: while it is not empty, the display still has to be restored, by the
 * offer or else by the destructor.
 */
#include "LateAccessibilityBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QFile>
#include <QVariantMap>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/prctl.h>

namespace cantomelle::test {

namespace {

const QString kConnectionName = QStringLiteral("late-accessibility");
const QString kService = QStringLiteral("org.a11y.Bus");
const QString kPath = QStringLiteral("/org/a11y/bus");

// No service directories: nothing on this bus starts by activation.
QByteArray configuration(const QString& directory)
{
    // Any connection may own any name here, which lets this process claim org.a11y.Bus later.
    return QByteArrayLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                             "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>session</type><listen>unix:dir=")
        + directory.toUtf8()
        + QByteArrayLiteral("</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                            "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                            "<allow own=\"*\"/></policy></busconfig>\n");
}

// The root window's AT_SPI_BUS property: read and deleted, or put back when `value` is given.
QByteArray swapDisplayProperty(const QByteArray* value)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    QByteArray old;
    // xcb_connect returns an object even when it fails, so the error is asked for here and the
    // disconnect below runs in both cases.
    if (!xcb_connection_has_error(connection)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const char* name = "AT_SPI_BUS";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, quint16(std::strlen(name)), name), nullptr);
        if (atom && value) {
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, atom->atom, XCB_ATOM_STRING, 8,
                quint32(value->size()), value->constData());
        } else if (atom) {
            // The 1 asks the server to delete the property with the read, which it does once the
            // value was returned to its end. The length counts 4-byte units, so 4096 covers 16384
            // bytes.
            xcb_get_property_reply_t* reply = xcb_get_property_reply(
                connection, xcb_get_property(connection, 1, root, atom->atom, XCB_ATOM_STRING, 0, 4096), nullptr);
            if (reply)
                old = QByteArray(
                    static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
            std::free(reply);
        }
        std::free(atom);
        // A round trip: its reply shows that the server has handled the property change sent
        // before it. Without it, the change could still sit in the output buffer when the
        // connection closes.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    xcb_disconnect(connection);
    return old;
}

} // namespace

LateAccessibilityBus::~LateAccessibilityBus()
{
    // Not empty means the offer never put the property back. It belongs to the whole display, so
    // later applications would miss it.
    if (!m_displayProperty.isEmpty())
        swapDisplayProperty(&m_displayProperty);
    if (!m_address.isEmpty())
        QDBusConnection::disconnectFromBus(kConnectionName);
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(5000)) {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
}

bool LateAccessibilityBus::start()
{
    if (!m_directory.isValid())
        return false;
    QFile config(m_directory.filePath(QStringLiteral("bus.conf")));
    if (!config.open(QIODevice::WriteOnly) || config.write(configuration(m_directory.path())) < 0)
        return false;
    config.close();
    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Gone with the test even when it aborts.
    m_daemon.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // Without forking, the QProcess stays tied to the daemon itself, so its state and terminate()
    // apply to the right process. The address comes on descriptor 1, the output read below.
    m_daemon.start(QStringLiteral("dbus-daemon"),
        { QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
            QStringLiteral("--config-file=") + config.fileName() });
    if (!m_daemon.waitForStarted(30000))
        return false;
    QByteArray output;
    QElapsedTimer timer;
    timer.start();
    // The address may arrive in pieces, so reading goes on until a line end. A wait that times out
    // after 50 ms is normal; it is a failure only when the daemon has also ended.
    while (!output.contains('\n') && timer.elapsed() < 30000) {
        if (!m_daemon.waitForReadyRead(50) && m_daemon.state() == QProcess::NotRunning)
            return false;
        output += m_daemon.readAllStandardOutput();
    }
    m_address = QString::fromUtf8(output.left(output.indexOf('\n'))).trimmed();
    m_displayProperty = swapDisplayProperty(nullptr);
    return !m_address.isEmpty();
}

QProcessEnvironment LateAccessibilityBus::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    return environment;
}

bool LateAccessibilityBus::offer()
{
    // Asked on the test's own session bus, not the private one, where nobody owns the name yet.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("GetAddress")), QDBus::Block, 20000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    m_accessibilityAddress = reply.arguments().constFirst().toString();
    if (!m_displayProperty.isEmpty())
        swapDisplayProperty(&m_displayProperty);
    // Emptied so that the destructor does not write the property a second time.
    m_displayProperty.clear();
    QDBusConnection bus = QDBusConnection::connectToBus(m_address, kConnectionName);
    // The object comes before the name: an application that reacts to the name's appearance can
    // call at once and must find the path answered.
    return bus.isConnected() && bus.registerVirtualObject(kPath, this) && bus.registerService(kService);
}

// GetAddress, and the status the bridge reads first: accessibility is on.
bool LateAccessibilityBus::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    if (message.interface() == kService && message.member() == QLatin1String("GetAddress"))
        return connection.send(message.createReply(m_accessibilityAddress));
    if (message.interface() != QLatin1String("org.freedesktop.DBus.Properties"))
        return false;
    // Answers true whichever property is asked for. Get returns a D-Bus variant, hence the
    // QDBusVariant wrapper.
    if (message.member() == QLatin1String("Get"))
        return connection.send(message.createReply(QVariant::fromValue(QDBusVariant(true))));
    if (message.member() == QLatin1String("GetAll")) {
        const QVariantMap status { { QStringLiteral("IsEnabled"), true },
            { QStringLiteral("ScreenReaderEnabled"), true } };
        return connection.send(message.createReply(status));
    }
    // False tells Qt that the message was not handled here.
    return false;
}

QString LateAccessibilityBus::introspect(const QString&) const
{
    return {};
}

} // namespace cantomelle::test
