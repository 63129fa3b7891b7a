/*
 * Sets window manager hints on a window through Qt's own X11 connection, so that it stays above
 * others on every desktop and out of the taskbar and pager. On another platform there is no
 * connection and nothing happens.
 */
#include "ui/X11WindowStates.h"

#include <QGuiApplication>
#include <QWidget>

#include <array>
#include <cstdlib>

namespace cantomelle {

xcb_connection_t* applicationX11Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t x11Atom(xcb_connection_t* connection, const char* name)
{
    // The 0 lets the server create the atom if it doesn't exist. Waiting for the reply costs a
    // round trip.
    const auto cookie = xcb_intern_atom(connection, 0, quint16(qstrlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    // xcb allocates replies with malloc, and the caller must free them.
    std::free(reply);
    return atom;
}

void markForEveryDesktop(QWidget& window)
{
    xcb_connection_t* connection = applicationX11Connection();
    if (!connection)
        return;
    // winId() creates the native window if there is none yet.
    const xcb_window_t id = xcb_window_t(window.winId());
    const std::array<xcb_atom_t, 4> states { x11Atom(connection, "_NET_WM_STATE_STICKY"),
        x11Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"), x11Atom(connection, "_NET_WM_STATE_SKIP_PAGER"),
        x11Atom(connection, "_NET_WM_STATE_ABOVE") };
    // Replace mode drops any states set earlier.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, x11Atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM,
        32, quint32(states.size()), states.data());
    const quint32 allDesktops = 0xFFFFFFFF;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, x11Atom(connection, "_NET_WM_DESKTOP"),
        XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    // xcb buffers requests, so they are sent now.
    xcb_flush(connection);
}

} // namespace cantomelle
