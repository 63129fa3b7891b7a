#pragma once

#include <xcb/xcb.h>

#include <memory>

namespace cantomelle {

class X11Connection;

// A window of ours that is never shown: a property change on it before and after each of
// our synthetic pastes tells the double tap's own connection which keys were ours. The
// server handles one client's requests in order, so the keys arrive between the two.
class X11PasteMarker {
public:
    // Nothing when the window cannot be made.
    static std::shared_ptr<X11PasteMarker> create(std::shared_ptr<X11Connection> connection);
    ~X11PasteMarker();
    X11PasteMarker(const X11PasteMarker&) = delete;
    X11PasteMarker& operator=(const X11PasteMarker&) = delete;

    xcb_window_t window() const { return m_window; }
    // Queued on the connection; the caller flushes with its keys.
    void begin();
    void end();

private:
    X11PasteMarker(std::shared_ptr<X11Connection> connection, xcb_window_t window);
    void mark(const char* atomName);

    std::shared_ptr<X11Connection> m_connection;
    xcb_window_t m_window;
};

} // namespace cantomelle
