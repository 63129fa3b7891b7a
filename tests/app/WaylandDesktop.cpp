/*
 * Runs a headless sway, KWin or mutter with Xwayland in a folder of its own, so that a test can
 * show windows, press keys and minimise windows on it. start() launches the compositor and waits
 * for a small file, written by a command the compositor itself runs, that tells the X display. It
 * then opens that compositor's own way in for keys: a virtual keyboard on sway, a helper process
 * for KWin, a D-Bus session for mutter. The socket and display it stores feed exportTo(),
 * exportHere() and minimiseWindowsOf(), so start() has to succeed before these are of use. When a
 * step fails, the reason is generally left in m_failure.
 */
#include "WaylandDesktop.h"

#include "support/EventLoop.h"
#include "support/ProcessEnding.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <vector>

namespace cantomelle::test {

namespace {

// The X keysym of the left Shift key: a key that types nothing.
constexpr quint32 kShiftLeft = 0xffe1;

// Makes one word of `text` for sh. A quote inside closes the string, adds an escaped quote and
// opens the string again: it's becomes 'it'\''s'.
QString quoted(const QString& text)
{
    QString inner = text;
    return QLatin1Char('\'') + inner.replace(QLatin1Char('\''), QLatin1String("'\\''")) + QLatin1Char('\'');
}

} // namespace

WaylandDesktop::WaylandDesktop(Compositor compositor) : m_compositor(compositor)
{
    m_compositorProcess.setProcessChannelMode(QProcess::MergedChannels);
    // With the channels merged, errors land in this log too, and start() quotes its end when the
    // compositor does not come up.
    m_compositorProcess.setStandardOutputFile(m_folder.filePath(QStringLiteral("compositor.log")));
    // KWin's keys client answers on its output.
    if (compositor != Compositor::kwin)
        m_keyboard.setStandardOutputFile(QProcess::nullDevice());
    m_keyboard.setStandardErrorFile(QProcess::nullDevice());
}

// The order matters: the remote session is stopped by a blocking call that mutter has to answer,
// so the compositor is ended last.
WaylandDesktop::~WaylandDesktop()
{
    // Zero unless the display file had a third line, which only mutter's command writes. The test
    // also keeps kill() from getting 0, which would signal this process's own group.
    if (m_command > 0)
        ::kill(pid_t(m_command), SIGTERM);
    if (!m_remoteSession.isEmpty())
        QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Mutter.RemoteDesktop"), m_remoteSession,
                QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session"), QStringLiteral("Stop")));
    endProcesses({ &m_keyboard, &m_compositorProcess });
}

// Gives a message for the first program not found on the PATH, or nullopt when all of them are
// there.
std::optional<QString> WaylandDesktop::missing() const
{
    QStringList programs { QStringLiteral("Xwayland") };
    if (m_compositor == Compositor::kwin)
        programs = QStringList { QStringLiteral("Xwayland"), QStringLiteral("kwin_wayland") };
    else
        programs.prepend(m_compositor == Compositor::sway ? QStringLiteral("sway") : QStringLiteral("mutter"));
    for (const QString& program : programs) {
        if (QStandardPaths::findExecutable(program).isEmpty())
            return program + QStringLiteral(" is not installed");
    }
    return std::nullopt;
}

// Waits for content and not just for the file, because the shell's redirection creates it empty
// before anything is written. The wait also ends when the compositor exits, so that a crash does
// not use up the whole timeout; the second size check tells the two endings apart.
bool WaylandDesktop::waitForFile(const QString& path, int timeoutMs)
{
    return processEventsUntil(
               [&] { return QFile(path).size() > 0 || m_compositorProcess.state() == QProcess::NotRunning; }, timeoutMs)
        && QFile(path).size() > 0;
}

// `toggleCommand` is used on sway alone, as a key binding in its configuration. `timeoutMs` bounds
// each wait separately, so a start made of several waits can take longer than that in all.
bool WaylandDesktop::start(const QString& toggleCommand, int timeoutMs)
{
    const QString folder = m_folder.path();
    const QString displayFile = folder + QStringLiteral("/display");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A runtime folder of its own: the socket's name is then always the first one.
    const QString runtime = folder + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    // The XDG base directory specification wants the runtime folder open to its owner alone, mode
    // 0700.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // sway makes its socket where SWAYSOCK names, when nothing is there yet.
    environment.remove(QStringLiteral("SWAYSOCK"));
    if (m_compositor == Compositor::sway) {
        QFile config(folder + QStringLiteral("/sway.conf"));
        if (!config.open(QIODevice::WriteOnly))
            return false;
        // The headless backend names its first output HEADLESS-1. The size is the one the other
        // two compositors are given on their command lines.
        config.write("xwayland enable\n"
                     "output HEADLESS-1 resolution 1280x800\n");
        // The test's folders have no spaces or quotes in their paths.
        config.write(("exec sh -c 'echo \"$DISPLAY\" > " + displayFile + "'\n").toUtf8());
        // pressControlAltD() sets off this binding on sway.
        config.write(("bindsym Ctrl+Alt+d exec " + toggleCommand + "\n").toUtf8());
        // Closing writes out the buffered text, which has to be on disk before sway reads it.
        config.close();
        // No screen, GPU or input device is needed: the output is headless, pixman draws in
        // software, and having no libinput devices is accepted.
        environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
        environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
        environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
        m_compositorProcess.setProcessEnvironment(environment);
        m_compositorProcess.start(
            QStandardPaths::findExecutable(QStringLiteral("sway")), { QStringLiteral("-c"), config.fileName() });
        // sway picks this name itself, where the other two are told theirs, so the path holds only
        // while the runtime folder starts out empty.
        m_socket = runtime + QStringLiteral("/wayland-1");
    } else if (m_compositor == Compositor::kwin) {
        if (!startKWin(displayFile, environment, timeoutMs))
            return false;
        m_socket = runtime + QStringLiteral("/wayland-cantomelle");
    } else {
        m_compositorProcess.setProcessEnvironment(environment);
        // The command after "--" writes three lines: display, authority file and the shell's
        // process id. exec keeps that id, so the number written is that of the sleep, which the
        // destructor ends.
        m_compositorProcess.start(QStandardPaths::findExecutable(QStringLiteral("mutter")),
            { QStringLiteral("--headless"), QStringLiteral("--wayland"), QStringLiteral("--virtual-monitor"),
                QStringLiteral("1280x800"), QStringLiteral("--wayland-display=wayland-cantomelle"),
                QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                QStringLiteral("printf '%s\\n%s\\n%s\\n' \"$DISPLAY\" \"$XAUTHORITY\" \"$$\" > ") + quoted(displayFile)
                    + QStringLiteral("; exec sleep 100000") });
        m_socket = runtime + QStringLiteral("/wayland-cantomelle");
    }
    // Reached by a timeout and by an early exit alike. Only the last 2000 bytes of the log go into
    // the message.
    if (!waitForFile(displayFile, timeoutMs)) {
        QFile log(folder + QStringLiteral("/compositor.log"));
        log.open(QIODevice::ReadOnly);
        m_failure = QStringLiteral("the compositor did not start: ") + QString::fromUtf8(log.readAll().right(2000));
        return false;
    }
    QFile display(displayFile);
    display.open(QIODevice::ReadOnly);
    // sway's command writes one line, KWin's two and mutter's three. value() gives an empty string
    // for a line that is not there: ":1\n" yields the display ":1", an empty authority and,
    // through toLongLong(), a command id of 0.
    const QStringList lines = QString::fromUtf8(display.readAll()).split(QLatin1Char('\n'));
    m_display = lines.value(0).trimmed();
    m_authority = lines.value(1).trimmed();
    // mutter's command outlives it, in a session of its own: ended by this object.
    m_command = lines.value(2).trimmed().toLongLong();

    if (m_compositor == Compositor::mutter)
        return openRemoteDesktop(timeoutMs);
    // It listens before it runs the command that told the display.
    const QStringList sockets = QDir(runtime).entryList({ QStringLiteral("sway-ipc.*.sock") }, QDir::System);
    // QDir lists sockets only under its System filter. With KWin nothing matches and m_swaySocket
    // stays empty, which exportTo() and exportHere() take to mean that there is no sway.
    if (!sockets.isEmpty())
        m_swaySocket = runtime + QLatin1Char('/') + sockets.front();
    QProcessEnvironment clients = QProcessEnvironment::systemEnvironment();
    // Has to follow the assignments above, since it copies the socket, display and authority paths
    // as they are now.
    exportTo(clients);
    m_keyboard.setProcessEnvironment(clients);
    if (m_compositor == Compositor::kwin) {
        m_keyboard.start(QStringLiteral(CANTOMELLE_KWIN_KEYS), {});
        // The helper says "ready" once it has its keyboard. If it exits first, readLine() gives
        // nothing, which counts as a failure as well.
        if (!processEventsUntil(
                [&] { return m_keyboard.canReadLine() || m_keyboard.state() == QProcess::NotRunning; }, timeoutMs)
            || m_keyboard.readLine().trimmed() != "ready") {
            m_failure = QStringLiteral("KWin's fake input took no keyboard");
            return false;
        }
        return true;
    }
    // This keyboard is a Wayland client of sway, so it connects through the socket path and not
    // through the X display.
    if (!m_swayKeyboard.open(m_socket, timeoutMs)) {
        m_failure = QStringLiteral("sway gave no virtual keyboard");
        return false;
    }
    return true;
}

// Takes the environment by value, so its changes stay out of the caller's. It returns once the
// shortcuts service is there; start() still waits for the display file afterwards.
bool WaylandDesktop::startKWin(const QString& displayFile, QProcessEnvironment environment, int timeoutMs)
{
    // Installed with a file capability that makes it fail here; a copy has none, and KWin
    // checks that it is still called kwin_wayland.
    const QString copy = m_folder.filePath(QStringLiteral("kwin_wayland"));
    // QFile::copy() does not overwrite, so a second start() on the same object would fail here.
    if (!QFile::copy(QStandardPaths::findExecutable(QStringLiteral("kwin_wayland")), copy)
        || !QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner)) {
        m_failure = QStringLiteral("kwin_wayland could not be copied");
        return false;
    }
    // KWin starts it once Xwayland is up, with its display in the environment.
    QFile tell(m_folder.filePath(QStringLiteral("tell-display")));
    if (!tell.open(QIODevice::WriteOnly))
        return false;
    // Two lines and no process id: m_command stays 0 for KWin, and the destructor has no command
    // to end.
    tell.write(
        ("#!/bin/sh\nprintf '%s\\n%s\\n' \"$DISPLAY\" \"$XAUTHORITY\" > " + quoted(displayFile) + "\n").toUtf8());
    // Has to come before KWin runs the script: closing writes out the text, and Linux refuses to
    // execute a file still open for writing.
    tell.close();
    tell.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    // Its fake input for any client: the keys of the test.
    environment.insert(QStringLiteral("KWIN_WAYLAND_NO_PERMISSION_CHECKS"), QStringLiteral("1"));
    // Keeps the displays of the session the test runs in out of KWin's environment, and so out of
    // what its children inherit.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    m_compositorProcess.setProcessEnvironment(environment);
    m_compositorProcess.start(copy,
        { QStringLiteral("--virtual"), QStringLiteral("--no-lockscreen"), QStringLiteral("--xwayland"),
            QStringLiteral("--socket"), QStringLiteral("wayland-cantomelle"), QStringLiteral("--width"),
            QStringLiteral("1280"), QStringLiteral("--height"), QStringLiteral("800"), tell.fileName() });
    // Its global shortcuts service, which the program registers with.
    const QString service = QStringLiteral("org.kde.kglobalaccel");
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The wait ends both when the name appears and when KWin exits, so the state is looked at
    // again to tell success from a crash. The check asks whether the name is owned, not by whom.
    if (!processEventsUntil(
            [&] {
                return bus.interface()->isServiceRegistered(service).value()
                    || m_compositorProcess.state() == QProcess::NotRunning;
            },
            timeoutMs)
        || m_compositorProcess.state() == QProcess::NotRunning) {
        m_failure = QStringLiteral("KWin never offered its global shortcuts on the session bus");
        return false;
    }
    return true;
}

// Works in a fixed order: wait for the service, create a session, start it, send a first key, then
// tell the bus about the new desktop. Each step but the last fails the whole start.
bool WaylandDesktop::openRemoteDesktop(int timeoutMs)
{
    // mutter has no virtual keyboard protocol: a remote desktop session, which lives as long as
    // the bus connection that made it, gives it its input devices.
    const QString service = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The display file shows that mutter's command ran, not that this service is on the bus yet.
    if (!processEventsUntil([&] { return bus.interface()->isServiceRegistered(service).value(); }, timeoutMs)) {
        m_failure = QStringLiteral("mutter never offered its remote desktop on the session bus");
        return false;
    }
    const QDBusReply<QDBusObjectPath> session = bus.call(QDBusMessage::createMethodCall(
        service, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"), service, QStringLiteral("CreateSession")));
    if (!session.isValid()) {
        m_failure = QStringLiteral("no remote desktop session: ") + session.error().message();
        return false;
    }
    // Kept before Start is called, so that the destructor stops the session even when starting it
    // fails.
    m_remoteSession = session.value().path();
    const QDBusMessage started = bus.call(QDBusMessage::createMethodCall(
        service, m_remoteSession, QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session"), QStringLiteral("Start")));
    if (started.type() == QDBusMessage::ErrorMessage) {
        m_failure = QStringLiteral("the remote desktop session did not start: ") + started.errorMessage();
        return false;
    }
    // The session makes its keyboard at its first key: until then the seat has none, and a GTK
    // window, which is active only while it has the keyboard's focus, never is.
    for (const bool pressed : { true, false }) {
        QDBusMessage key = QDBusMessage::createMethodCall(service, m_remoteSession,
            QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session"), QStringLiteral("NotifyKeyboardKeysym"));
        // The argument types make up the D-Bus signature "ub", so the keysym has to go as an
        // unsigned 32-bit number. The press is followed by a release, so Shift is not left held.
        key << quint32(kShiftLeft) << pressed;
        const QDBusMessage reply = bus.call(key);
        if (reply.type() == QDBusMessage::ErrorMessage) {
            m_failure = QStringLiteral("the remote desktop session took no key: ") + reply.errorMessage();
            return false;
        }
    }
    // The desktop's portals, which the bus starts, show their dialogs on this compositor.
    QProcessEnvironment clients;
    // Filled from an empty environment, so the bus is given only this desktop's variables and not
    // the whole environment of the test.
    exportTo(clients);
    QMap<QString, QString> activation;
    for (const QString& name : clients.keys())
        activation.insert(name, clients.value(name));
    // Qt can put a map into a message only once its type is registered; it then goes out as a{ss},
    // the type this method takes.
    qDBusRegisterMetaType<QMap<QString, QString>>();
    QDBusMessage update = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("UpdateActivationEnvironment"));
    update << QVariant::fromValue(activation);
    bus.call(update);
    return true;
}

// Adds or replaces variables and removes none, so a SWAYSOCK already in `environment` stays when
// this desktop is not sway. exportHere() handles that case itself.
void WaylandDesktop::exportTo(QProcessEnvironment& environment) const
{
    // An absolute socket path: each client keeps its own runtime folder.
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), m_socket);
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    // sway's command tells no authority file, and an empty value would point X clients at a file
    // with no name.
    if (!m_authority.isEmpty())
        environment.insert(QStringLiteral("XAUTHORITY"), m_authority);
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    // Desktop portals pick their backend by this name.
    environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"),
        m_compositor == Compositor::sway         ? QStringLiteral("sway")
            : m_compositor == Compositor::mutter ? QStringLiteral("GNOME")
                                                 : QStringLiteral("KDE"));
    if (!m_swaySocket.isEmpty())
        environment.insert(QStringLiteral("SWAYSOCK"), m_swaySocket);
}

void WaylandDesktop::exportHere()
{
    QProcessEnvironment environment;
    exportTo(environment);
    for (const QString& name : environment.keys())
        m_exported.set(name.toUtf8(), environment.value(name).toUtf8());
    // Not another compositor's socket, left by a desktop before it in this process or by the
    // person's own session.
    if (m_swaySocket.isEmpty())
        m_exported.set("SWAYSOCK", QByteArray());
}

namespace {

// WM_STATE's IconicState.
constexpr quint32 kIconicState = 3;

// Asks the server and waits for its answer. The 0 has the atom made if it does not exist yet, so
// XCB_ATOM_NONE comes back only when the request fails. Replies are allocated by xcb and freed by
// the caller.
xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply
        = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, quint16(qstrlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The shown, managed windows of `pid` at most `depth` levels under the root: a window manager
// that puts frames around its clients holds them one level down or more.
std::vector<xcb_window_t> managedShown(
    xcb_connection_t* connection, xcb_window_t parent, xcb_atom_t pidAtom, xcb_atom_t stateAtom, qint64 pid, int depth)
{
    // Stays empty when the tree cannot be read, as when a window is destroyed between being listed
    // and being looked into.
    std::vector<xcb_window_t> found;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, parent), nullptr);
    if (!tree)
        return found;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        const xcb_window_t window = children[i];
        // The length of 1 counts 4-byte units, enough for the one number that _NET_WM_PID holds.
        xcb_get_property_reply_t* owner = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        // A window without the property gives a length of 0 and so is not taken for one of
        // `pid`'s.
        const bool ours = owner && xcb_get_property_value_length(owner) == 4
            && qint64(*static_cast<const quint32*>(xcb_get_property_value(owner))) == pid;
        std::free(owner);
        // A window manager may keep a minimised window mapped: its WM_STATE tells.
        xcb_get_property_reply_t* state = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, stateAtom, stateAtom, 0, 1), nullptr);
        // WM_STATE holds the state first and an icon window after it; only the first is fetched. A
        // window without the property counts as not minimised.
        const bool iconic = state && xcb_get_property_value_length(state) >= 4
            && *static_cast<const quint32*>(xcb_get_property_value(state)) == kIconicState;
        std::free(state);
        xcb_get_window_attributes_reply_t* attributes
            = xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
        // Viewable means that the window and all its ancestors are mapped, so a client inside an
        // unmapped frame does not count. Override-redirect windows, such as menus and tooltips,
        // are not the window manager's to minimise.
        if (ours && !iconic && attributes && !attributes->override_redirect
            && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            found.push_back(window);
        std::free(attributes);
        // A depth of 1 looks at direct children alone, 2 at their children too. It goes down
        // whether or not the window itself matched, because a frame commonly belongs to the window
        // manager and not to `pid`.
        if (depth > 1) {
            const std::vector<xcb_window_t> below
                = managedShown(connection, window, pidAtom, stateAtom, pid, depth - 1);
            found.insert(found.end(), below.begin(), below.end());
        }
    }
    std::free(tree);
    return found;
}

} // namespace

// Finds the program's shown windows, asks for each to be minimised, then repeats the same search
// until it finds none. Windows that are closed meanwhile also count as gone.
bool WaylandDesktop::minimiseWindowsOf(qint64 pid, int timeoutMs)
{
    // xcb reads the authority file's path from this process's own XAUTHORITY, so where the
    // compositor told one, exportHere() has to come first.
    xcb_connection_t* connection = xcb_connect(m_display.toLocal8Bit().constData(), nullptr);
    // xcb_connect() returns an object even when it fails, and that one has to be disconnected too;
    // hence the guard before the error check.
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> closing(connection, xcb_disconnect);
    if (xcb_connection_has_error(connection)) {
        m_failure = QStringLiteral("Xwayland's display could not be opened");
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t pidAtom = atomNamed(connection, "_NET_WM_PID");
    const xcb_atom_t changeState = atomNamed(connection, "WM_CHANGE_STATE");
    const xcb_atom_t stateAtom = atomNamed(connection, "WM_STATE");
    // KWin holds a client two levels down: in a wrapper inside its frame.
    const int depth = m_compositor == Compositor::kwin ? 3 : 2;
    // Depth 3 reaches KWin's clients: the frame is at level 1, the wrapper at 2 and the client at
    // 3.
    const std::vector<xcb_window_t> windows = managedShown(connection, root, pidAtom, stateAtom, pid, depth);
    // Without this, a program with no window would pass the wait below at once.
    if (windows.empty()) {
        m_failure = QStringLiteral("the program shows no window to minimise");
        return false;
    }
    // As the window manager's minimise button: the client asks to go iconic (ICCCM 4.1.4).
    for (const xcb_window_t window : windows) {
        // Zeroed, because xcb_send_event() always sends 32 bytes and the unused data would
        // otherwise be whatever was on the stack.
        xcb_client_message_event_t message {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = changeState;
        message.data.data32[0] = kIconicState;
        // Sent to the root with these masks, the event reaches the window manager, which is the
        // one client that may select SubstructureRedirect there. The window meant is named inside
        // the message.
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
            reinterpret_cast<const char*>(&message));
    }
    // xcb queues requests; this sends them off before the wait begins.
    xcb_flush(connection);
    if (!processEventsUntil(
            [&] { return managedShown(connection, root, pidAtom, stateAtom, pid, depth).empty(); }, timeoutMs)) {
        m_failure = QStringLiteral("the program's windows are still shown");
        return false;
    }
    return true;
}

// One line out, one line back: requests have to be made one at a time, since an answer is matched
// by its order and text alone. Only KWin's start leaves this process running. An exit of the
// helper reads as an empty line, and so as false.
bool WaylandDesktop::askKWinKeys(const QString& line, const QByteArray& answer, int timeoutMs)
{
    m_keyboard.write((line + QLatin1Char('\n')).toUtf8());
    return processEventsUntil(
               [&] { return m_keyboard.canReadLine() || m_keyboard.state() == QProcess::NotRunning; }, timeoutMs)
        && m_keyboard.readLine().trimmed() == answer;
}

// The codes {29, 56, 32} become the line "keys 29 56 32", to which the helper has to answer
// "pressed".
bool WaylandDesktop::pressKWinKeys(const QList<int>& codes, int timeoutMs)
{
    QStringList line { QStringLiteral("keys") };
    for (const int code : codes)
        line << QString::number(code);
    return askKWinKeys(line.join(QLatin1Char(' ')), "pressed", timeoutMs);
}

// QPoint(640, 400) is sent as "click 640 400".
bool WaylandDesktop::clickKWin(QPoint point, int timeoutMs)
{
    return askKWinKeys(QStringLiteral("click %1 %2").arg(point.x()).arg(point.y()), "clicked", timeoutMs);
}

bool WaylandDesktop::pressControlAltD(int timeoutMs)
{
    // evdev's KEY_LEFTCTRL, KEY_LEFTALT, KEY_D.
    if (m_compositor == Compositor::kwin)
        return pressKWinKeys({ 29, 56, 32 }, timeoutMs);
    // Mod1 is the X name of the modifier Alt sits on, so this matches the Ctrl+Alt+d binding in
    // sway's configuration. True means that the keys were sent, not that the bound command has
    // run. On mutter start() opens no such keyboard.
    if (!m_swayKeyboard.press("d", { "Control", "Mod1" })) {
        m_failure = QStringLiteral("no virtual keyboard to press Control+Alt+D on");
        return false;
    }
    return true;
}

} // namespace cantomelle::test
