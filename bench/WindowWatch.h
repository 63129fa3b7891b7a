// Another program's window watched from outside, on a connection of its own to the display:
// how soon the program's main thread answers, where the window stands and what it shows.
#pragma once

#include <xcb/xcb.h>

#include <QImage>
#include <QRect>

#include <memory>
#include <optional>

namespace cantomelle {
class X11Connection;
}

namespace cantomelle::bench {

class WindowWatch {
public:
    WindowWatch();
    ~WindowWatch();

    bool isValid() const { return m_connection != nullptr; }
    // Milliseconds until the program answered a _NET_WM_PING to `window`. Qt answers it on the
    // main thread, so the wait is as long as that thread was busy; nothing after `timeoutMs`.
    std::optional<double> pingMs(xcb_window_t window, int timeoutMs);
    // The window's rectangle on the screen.
    std::optional<QRect> frame(xcb_window_t window);
    // What the screen shows in `area`; a null image when it cannot be read.
    QImage picture(const QRect& area);

private:
    bool answered(xcb_generic_event_t* event, xcb_window_t window) const;

    std::shared_ptr<X11Connection> m_connection;
    xcb_atom_t m_protocols = XCB_NONE;
    xcb_atom_t m_ping = XCB_NONE;
    quint32 m_serial = 0;
};

} // namespace cantomelle::bench
