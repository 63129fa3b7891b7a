#pragma once

#include <xcb/xcb.h>

class QWidget;

namespace cantomelle {

// The application's X connection; none off X11 (offscreen, Wayland).
xcb_connection_t* applicationX11Connection();
xcb_atom_t x11Atom(xcb_connection_t* connection, const char* name);

// Asks the window manager to keep a floating window on every desktop, above the others and
// out of the taskbar and pager. Managers drop these when the window is withdrawn: call before
// every map.
void markForEveryDesktop(QWidget& window);

} // namespace cantomelle
