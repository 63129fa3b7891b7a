#include "recordingpanel/FloatingPanelWindow.h"

#include "recordingpanel/EdgeLauncherView.h"
#include "recordingpanel/RecordingPanelView.h"
#include "ui/X11WindowStates.h"

#include <cstdlib>

namespace cantomelle {

namespace {

Qt::WindowFlags floatingFlags(FloatingWindows windows)
{
    const Qt::WindowFlags flags
        = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
    return windows == FloatingWindows::bypassingManager ? flags | Qt::X11BypassWindowManagerHint : flags;
}

} // namespace

FloatingPanelWindow::FloatingPanelWindow(QWidget* content, Kind kind, FloatingWindows windows)
    : QWidget(nullptr, floatingFlags(windows))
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
    if (auto* view = dictationView())
        connect(view, &RecordingPanelView::shapeChanged, this, &FloatingPanelWindow::centreContent);
}

RecordingPanelView* FloatingPanelWindow::dictationView() const
{
    if (auto* view = qobject_cast<RecordingPanelView*>(m_content))
        return view;
    return m_content->findChild<RecordingPanelView*>();
}

void FloatingPanelWindow::place(const QRect& frame)
{
    setFixedSize(frame.size());
    move(frame.topLeft());
    centreContent();
}

void FloatingPanelWindow::centreContent()
{
    const QSize free = size() - m_content->size();
    m_content->move(free.width() / 2, free.height() / 2);
    updateMask();
}

void FloatingPanelWindow::orderFront()
{
    if (!isVisible()) {
        // The window manager drops these states when the window is withdrawn; set them anew
        // before every map.
        markForEveryDesktop(*this);
        show();
    }
    raise();
}

void FloatingPanelWindow::orderOut()
{
    hide();
}

bool FloatingPanelWindow::compositorRunning()
{
    xcb_connection_t* connection = applicationX11Connection();
    if (!connection)
        return true;
    const xcb_atom_t selection = x11Atom(connection, "_NET_WM_CM_S0");
    xcb_get_selection_owner_reply_t* reply
        = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool owned = reply && reply->owner != XCB_WINDOW_NONE;
    std::free(reply);
    return owned;
}

void FloatingPanelWindow::updateMask()
{
    if (compositorRunning()) {
        clearMask();
        return;
    }
    // Inside the note panel's switch the dictation view is hidden while the note control shows.
    if (auto* view = dictationView(); view && (view == m_content || !view->isHidden()))
        setMask(view->capsuleRegion().translated(view->mapTo(this, QPoint())));
    else if (auto* launcher = qobject_cast<EdgeLauncherView*>(m_content))
        setMask(launcher->shapeRegion().translated(m_content->pos()));
    else
        clearMask();
}

} // namespace cantomelle
