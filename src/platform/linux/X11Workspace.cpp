/*
 * Tells which application is in front and describes a running process, from window properties and
 * process information. frontmostApplication() goes from the active window up to a window with a
 * process id, reads that window's identity and turns it into an application; a step that finds
 * nothing ends the search. runningApplication() goes the other way, from a process id through the
 * client list to a matching window. Both check for a connection first, while the helpers and
 * identityOf() rely on having one.
 */
#include "platform/linux/X11Workspace.h"

#include "platform/linux/ProcessInfo.h"
#include "platform/linux/X11Connection.h"

#include <QCoreApplication>

#include <cstdlib>

namespace cantomelle {

namespace {

// Bounds the climb in windowWithPid(), where each level costs round trips to the server.
constexpr int kMaximumDepth = 32;

QString firstLine(const QByteArray& value)
{
    // Keeps the text before the first zero byte: foo, a zero byte and bar give foo.
    return QString::fromUtf8(value).section(QLatin1Char('\0'), 0, 0).trimmed();
}

} // namespace

std::optional<QString> fallbackApplicationIdentifier(const LinuxApplicationIdentity& identity)
{
    if (!identity.desktopFileID.isEmpty())
        return identity.desktopFileID;
    if (!identity.wmClassName.isEmpty())
        return identity.wmClassName;
    return std::nullopt;
}

X11Workspace::X11Workspace(std::shared_ptr<X11Connection> connection, ApplicationIdentifierResolver resolver)
    : m_connection(std::move(connection)), m_resolver(std::move(resolver))
{
}

qint64 X11Workspace::currentProcessIdentifier() const
{
    return QCoreApplication::applicationPid();
}

std::optional<xcb_window_t> X11Workspace::activeWindow()
{
    if (const auto active = m_connection->windowProperty(m_connection->root(), "_NET_ACTIVE_WINDOW"))
        return active;
    // No window manager: the window that has the keyboard focus.
    xcb_connection_t* connection = m_connection->get();
    auto* focus = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    if (!focus)
        return std::nullopt;
    const xcb_window_t window = focus->focus;
    std::free(focus);
    // None and PointerRoot are special focus values, not windows, and the root belongs to no
    // application.
    if (window == XCB_WINDOW_NONE || window == XCB_INPUT_FOCUS_POINTER_ROOT || window == m_connection->root())
        return std::nullopt;
    return window;
}

// The focus can be on an inner window without a process id, so this tries the window itself and
// then each parent, stopping before the root.
std::optional<xcb_window_t> X11Workspace::windowWithPid(xcb_window_t window)
{
    xcb_connection_t* connection = m_connection->get();
    for (int depth = 0; depth < kMaximumDepth && window != XCB_WINDOW_NONE && window != m_connection->root(); ++depth) {
        if (m_connection->cardinalProperty(window, "_NET_WM_PID"))
            return window;
        auto* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
        if (!tree)
            return std::nullopt;
        window = tree->parent;
        std::free(tree);
    }
    return std::nullopt;
}

std::optional<LinuxApplicationIdentity> X11Workspace::identityOf(xcb_window_t window)
{
    const auto pid = m_connection->cardinalProperty(window, "_NET_WM_PID");
    // Without a process id there is no identity at all, whatever the other properties hold.
    if (!pid || *pid == 0)
        return std::nullopt;
    LinuxApplicationIdentity identity;
    identity.pid = *pid;
    const xcb_atom_t utf8 = m_connection->atom("UTF8_STRING");
    // The GTK id wins; an absent or empty one leaves the choice to the KDE property.
    for (const char* hint : {"_GTK_APPLICATION_ID", "_KDE_NET_WM_DESKTOP_FILE"}) {
        if (const auto value = m_connection->property(window, m_connection->atom(hint), utf8); value && !value->isEmpty()) {
            identity.desktopFileID = firstLine(*value);
            break;
        }
    }
    if (const auto wmClass = m_connection->property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING)) {
        // WM_CLASS is two zero-terminated strings, instance then class: for xterm and XTerm the
        // split gives those two and an empty tail. value() gives an empty array for a missing
        // part, so a short property leaves the name empty.
        const QList<QByteArray> parts = wmClass->split('\0');
        identity.wmClassInstance = parts.value(0).isEmpty() ? QString() : QString::fromLocal8Bit(parts.value(0));
        identity.wmClassName = parts.value(1).isEmpty() ? QString() : QString::fromLocal8Bit(parts.value(1));
    }
    return identity;
}

RunningApplication X11Workspace::applicationOf(const LinuxApplicationIdentity& identity)
{
    RunningApplication application;
    application.processIdentifier = identity.pid;
    application.bundleIdentifier = m_resolver ? m_resolver(identity) : std::nullopt;
    // The resolver may be unset or may know no identifier for the application; both end here.
    if (!application.bundleIdentifier)
        application.bundleIdentifier = fallbackApplicationIdentifier(identity);
    const ProcessInfo process = ProcessInfo::of(identity.pid);
    application.terminated = !process.alive;
    application.launchDate = process.launchDate;
    if (!identity.wmClassName.isEmpty())
        application.windowClass = identity.wmClassName;
    return application;
}

std::optional<RunningApplication> X11Workspace::frontmostApplication()
{
    if (!m_connection)
        return std::nullopt;
    const auto active = activeWindow();
    const auto window = active ? windowWithPid(*active) : std::nullopt;
    const auto identity = window ? identityOf(*window) : std::nullopt;
    if (!identity)
        return std::nullopt;
    return applicationOf(*identity);
}

std::optional<RunningApplication> X11Workspace::runningApplication(qint64 processIdentifier)
{
    const ProcessInfo process = ProcessInfo::of(processIdentifier);
    if (!process.alive)
        return std::nullopt;
    if (!m_connection)
        return RunningApplication{processIdentifier, std::nullopt, false, process.launchDate};
    const auto clients = m_connection->property(m_connection->root(), m_connection->atom("_NET_CLIENT_LIST"),
                                                XCB_ATOM_WINDOW, 4 * 4096);
    if (clients) {
        const auto* windows = reinterpret_cast<const xcb_window_t*>(clients->constData());
        for (qsizetype i = 0; i < clients->size() / qsizetype(sizeof(xcb_window_t)); ++i) {
            const auto identity = identityOf(windows[i]);
            // The first match in the client list answers for a process with several windows.
            if (identity && identity->pid == processIdentifier)
                return applicationOf(*identity);
        }
    }
    // A process without a window has no identifier.
    return RunningApplication{processIdentifier, std::nullopt, false, process.launchDate};
}

} // namespace cantomelle
