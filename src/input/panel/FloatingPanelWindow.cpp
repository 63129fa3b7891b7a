/*
 * Holds one content widget in a frameless window that stays on top and takes no focus. place sizes
 * the window, centreContent positions the content in it, and updateMask then cuts the window to
 * the content's shape if no compositor runs. Before each map, orderFront writes window manager
 * properties directly over Qt's X11 connection; without such a connection these steps are skipped.
 */
#include "input/panel/FloatingPanelWindow.h"

#include "input/panel/EdgeLauncherView.h"
#include "input/panel/RecordingPanelView.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <array>

namespace cantomelle {

namespace {

// Waits for the X server's reply, which the caller of xcb owns and must free. A failed request
// gives XCB_ATOM_NONE.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    const auto cookie = xcb_intern_atom(connection, 0, quint16(qstrlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    free(reply);
    return atom;
}

// Null when there is no application object or Qt runs on another platform than X11.
xcb_connection_t* x11Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace

FloatingPanelWindow::FloatingPanelWindow(QWidget* content, Kind kind)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_content(content)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    if (kind == Kind::launcher)
        setObjectName(QStringLiteral("cantomelle.edge-launcher"));
    // No layout: a window resize reaches a layout only when the X server confirmed it, and
    // the content must sit right at once for the mask.
    m_content->setParent(this);
    // A recording panel can change its shape while shown, so its position and the mask are worked
    // out again each time.
    if (auto* view = qobject_cast<RecordingPanelView*>(m_content))
        connect(view, &RecordingPanelView::shapeChanged, this, &FloatingPanelWindow::centreContent);
}

void FloatingPanelWindow::place(const QRect& frame)
{
    setFixedSize(frame.size());
    move(frame.topLeft());
    centreContent();
}

void FloatingPanelWindow::centreContent()
{
    // Half of the free space goes on each side: a 200 px wide content in a 300 px window sits at x
    // = 50. The move must come before updateMask, which shifts the shape by the content's
    // position.
    const QSize free = size() - m_content->size();
    m_content->move(free.width() / 2, free.height() / 2);
    updateMask();
}

void FloatingPanelWindow::orderFront()
{
    if (!isVisible()) {
        // The window manager drops these states when the window is withdrawn; set them anew
        // before every map.
        markForEveryDesktop();
        show();
    }
    raise();
}

void FloatingPanelWindow::orderOut()
{
    hide();
}

void FloatingPanelWindow::markForEveryDesktop()
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    // winId() creates the native window if there is none yet, so the properties can be set before
    // the first map.
    const xcb_window_t window = xcb_window_t(winId());
    const std::array<xcb_atom_t, 4> states { internAtom(connection, "_NET_WM_STATE_STICKY"),
        internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"), internAtom(connection, "_NET_WM_STATE_SKIP_PAGER"),
        internAtom(connection, "_NET_WM_STATE_ABOVE") };
    // Replaces the whole state list, so every state the panel needs has to be in the array.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, internAtom(connection, "_NET_WM_STATE"),
        XCB_ATOM_ATOM, 32, quint32(states.size()), states.data());
    // The window manager specification reserves this value for a window shown on all desktops.
    const quint32 allDesktops = 0xFFFFFFFF;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, internAtom(connection, "_NET_WM_DESKTOP"),
        XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    // xcb buffers requests; this sends them out before show() follows.
    xcb_flush(connection);
}

// A compositor owns this selection for screen 0. Without X11 the answer is true, so no mask is set
// there.
bool FloatingPanelWindow::compositorRunning()
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return true;
    const xcb_atom_t selection = internAtom(connection, "_NET_WM_CM_S0");
    xcb_get_selection_owner_reply_t* reply
        = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool owned = reply && reply->owner != XCB_WINDOW_NONE;
    free(reply);
    return owned;
}

void FloatingPanelWindow::updateMask()
{
    if (compositorRunning()) {
        // Removes a mask left from a time without a compositor, which would go on clipping the
        // window.
        clearMask();
        return;
    }
    if (auto* view = qobject_cast<RecordingPanelView*>(m_content))
        setMask(view->capsuleRegion().translated(m_content->pos()));
    else if (auto* launcher = qobject_cast<EdgeLauncherView*>(m_content))
        setMask(launcher->shapeRegion().translated(m_content->pos()));
}

} // namespace cantomelle
