/*
 * Plays the person at the X display: fakes key and mouse input through XTest, and finds and steers
 * top-level windows over one X connection. The input methods queue their events and end with a
 * round trip, so the server has taken them on return, though the programs receiving them may not
 * have reacted yet. Window queries start from the stacking order, bottom to top, keep what is
 * shown and belongs to the process, and choose from that. Check isValid() first, because the other
 * methods use the connection or the workspace without testing for null.
 */
#include "DesktopUser.h"

#include "platform/linux/X11Connection.h"
#include "platform/linux/X11KeySymbols.h"
#include "platform/linux/X11Workspace.h"

#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>

namespace cantomelle::test {

// The workspace is made only over an open connection, so without a display both members stay null.
DesktopUser::DesktopUser() : m_connection(X11Connection::open())
{
    if (m_connection)
        m_workspace = std::make_unique<X11Workspace>(m_connection);
}

// Defaulted here and not in the header, where X11Workspace is only declared: unique_ptr needs the
// complete type to delete it.
DesktopUser::~DesktopUser() = default;

void DesktopUser::pressControlAltD()
{
    // For Latin letters the keysym is the character's code, so 'd' needs no named constant. The
    // modifiers come first so that they are down when D is pressed.
    pressChord({ X11KeySym::controlL, X11KeySym::altL, quint32('d') });
}

void DesktopUser::tapControl()
{
    pressChord({ X11KeySym::controlL });
}

// XTest's time argument is a delay in milliseconds before the event, counted from the previous
// one. Taps of after 200, hold 50 and after 300, hold 50 give a press at 200, a release at 250, a
// press at 550 and a release at 600.
void DesktopUser::tapTimed(const std::vector<TimedTap>& taps)
{
    xcb_connection_t* connection = m_connection->get();
    for (const TimedTap& tap : taps) {
        const auto code = m_connection->keycodeFor(tap.keysym);
        // A keysym with no key on the current layout is left out together with its two delays, so
        // later taps come sooner.
        if (!code)
            continue;
        xcb_test_fake_input(connection, XCB_KEY_PRESS, *code, quint32(tap.after.count()), XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(connection, XCB_KEY_RELEASE, *code, quint32(tap.hold.count()), XCB_NONE, 0, 0, 0);
    }
    // The server handles a client's requests in order, so this reply comes only after the delays
    // have run out.
    roundTrip();
}

void DesktopUser::pressEscape()
{
    constexpr quint32 escape = 0xff1b; // XK_Escape
    pressChord({ escape });
}

void DesktopUser::click(int x, int y)
{
    xcb_connection_t* connection = m_connection->get();
    // The pointer moves first, because a button event carries no position of its own. The detail
    // `false` makes the coordinates absolute on the root window; the protocol holds them in 16
    // bits.
    xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, false, XCB_CURRENT_TIME, m_connection->root(), qint16(x),
        qint16(y), 0);
    xcb_test_fake_input(connection, XCB_BUTTON_PRESS, XCB_BUTTON_INDEX_1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(connection, XCB_BUTTON_RELEASE, XCB_BUTTON_INDEX_1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    roundTrip();
}

void DesktopUser::pressChord(const std::vector<quint32>& keysyms)
{
    std::vector<xcb_keycode_t> codes;
    // Keysyms without a key are dropped silently, so the rest of the chord is still pressed.
    for (quint32 keysym : keysyms)
        if (const auto code = m_connection->keycodeFor(keysym))
            codes.push_back(*code);
    xcb_connection_t* connection = m_connection->get();
    for (auto code : codes)
        xcb_test_fake_input(connection, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        xcb_test_fake_input(connection, XCB_KEY_RELEASE, *code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    roundTrip();
}

void DesktopUser::roundTrip()
{
    xcb_connection_t* connection = m_connection->get();
    // Any request with a reply would do. The reply is allocated by xcb and freed here unread;
    // free() accepts the null of a failed request.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

std::optional<qint64> DesktopUser::frontmostPid()
{
    const auto front = m_workspace->frontmostApplication();
    if (!front)
        return std::nullopt;
    return front->processIdentifier;
}

std::optional<qint64> DesktopUser::topmostWindowPid()
{
    // Bottom to top.
    const std::vector<xcb_window_t> windows = topLevelWindows();
    // Walks from the top down. A shown window that gives no process id is passed over, and the
    // next one below it is tried.
    for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
        if (!isShown(*window))
            continue;
        if (const auto pid = m_connection->cardinalProperty(*window, "_NET_WM_PID"))
            return qint64(*pid);
    }
    return std::nullopt;
}

bool DesktopUser::isShown(xcb_window_t window)
{
    xcb_connection_t* connection = m_connection->get();
    auto* attributes
        = xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    // Viewable means that the window and all its ancestors are mapped. Override-redirect windows,
    // typically menus and tooltips, don't count. A window destroyed since it was listed has no
    // attributes and counts as not shown.
    const bool shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && !attributes->override_redirect;
    std::free(attributes);
    return shown;
}

std::optional<xcb_window_t> DesktopUser::topWindowOf(qint64 pid)
{
    // Shown windows come bottom to top, as the tree lists them.
    const auto windows = shownWindowsOf(pid);
    if (windows.empty())
        return std::nullopt;
    return windows.back();
}

std::optional<QString> DesktopUser::titleOf(xcb_window_t window)
{
    const auto name
        = m_connection->property(window, m_connection->atom("_NET_WM_NAME"), m_connection->atom("UTF8_STRING"));
    return name ? std::optional<QString>(QString::fromUtf8(*name)) : std::nullopt;
}

std::optional<QString> DesktopUser::topWindowTitleOf(qint64 pid)
{
    const auto window = topWindowOf(pid);
    return window ? titleOf(*window) : std::nullopt;
}

std::optional<xcb_window_t> DesktopUser::shownWindowTitled(qint64 pid, const QString& title)
{
    for (xcb_window_t window : shownWindowsOf(pid)) {
        // A window without a title compares unequal even to an empty string. Among equal titles
        // the lowest window wins.
        if (titleOf(window) == title)
            return window;
    }
    return std::nullopt;
}

std::optional<xcb_window_t> DesktopUser::largestWindowOf(qint64 pid)
{
    std::optional<xcb_window_t> largest;
    quint64 largestArea = 0;
    for (xcb_window_t window : shownWindowsOf(pid)) {
        xcb_connection_t* connection = m_connection->get();
        xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
        // The window may have gone since it was listed; the others still count.
        if (!geometry)
            continue;
        // Widened before multiplying: 65535 × 65535 is 4,294,836,225, too much for an int.
        const quint64 area = quint64(geometry->width) * geometry->height;
        std::free(geometry);
        // Strictly greater, so of two equal windows the lower one is kept.
        if (area > largestArea) {
            largestArea = area;
            largest = window;
        }
    }
    return largest;
}

std::vector<xcb_window_t> DesktopUser::shownWindowsOf(qint64 pid)
{
    std::vector<xcb_window_t> shown;
    for (xcb_window_t window : topLevelWindows()) {
        // The process id is compared first, which spares the attribute request for other programs'
        // windows.
        if (m_connection->cardinalProperty(window, "_NET_WM_PID") == std::optional<quint32>(quint32(pid))
            && isShown(window))
            shown.push_back(window);
    }
    return shown;
}

std::vector<xcb_window_t> DesktopUser::topLevelWindows()
{
    // A window manager frames the programs' windows: its stacking list names them.
    if (windowManagerRuns()) {
        const auto list = m_connection->property(m_connection->root(),
            m_connection->atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, 4096 * sizeof(xcb_window_t));
        // The property arrives as raw bytes, four to a window: 12 bytes make 3 windows. A missing
        // list gives an empty vector. The bytes are copied rather than cast, so their alignment
        // doesn't matter.
        std::vector<xcb_window_t> windows(std::size_t(list ? list->size() : 0) / sizeof(xcb_window_t));
        if (list)
            std::memcpy(windows.data(), list->constData(), windows.size() * sizeof(xcb_window_t));
        return windows;
    }
    xcb_connection_t* connection = m_connection->get();
    // Without a window manager the programs' windows are the root's direct children, which X also
    // lists bottom to top.
    auto* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, m_connection->root()), nullptr);
    if (!tree)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(tree);
    // Copied before the reply is freed, since `children` points into it.
    std::vector<xcb_window_t> windows(children, children + xcb_query_tree_children_length(tree));
    std::free(tree);
    return windows;
}

void DesktopUser::sendClientMessage(xcb_window_t destination, quint32 eventMask, xcb_window_t window,
    const char* type, quint32 first)
{
    xcb_client_message_event_t event;
    // Clears the data words that aren't set below, so that no stray memory is sent.
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = m_connection->atom(type);
    event.data.data32[0] = first;
    event.data.data32[1] = XCB_CURRENT_TIME;
    // Only queued: the caller has to flush.
    xcb_send_event(m_connection->get(), false, destination, eventMask, reinterpret_cast<const char*>(&event));
}

bool DesktopUser::closeWindowsOf(qint64 pid)
{
    const auto windows = shownWindowsOf(pid);
    // With an empty event mask X delivers the message to the client that created the window. True
    // from this method means that windows were asked, not that they have closed.
    for (xcb_window_t window : windows)
        sendClientMessage(window, XCB_EVENT_MASK_NO_EVENT, window, "WM_PROTOCOLS", m_connection->atom("WM_DELETE_WINDOW"));
    xcb_flush(m_connection->get());
    return !windows.empty();
}

// The message goes to the root window, where the window manager listens for substructure events,
// and names the window it is about. Nothing here waits for the manager to act.
void DesktopUser::activate(xcb_window_t window)
{
    // From a pager (source 2): honoured without the focus-stealing checks.
    sendClientMessage(m_connection->root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        window, "_NET_ACTIVE_WINDOW", 2);
    xcb_flush(m_connection->get());
}

void DesktopUser::focus(xcb_window_t window)
{
    // Should the window stop being viewable, the focus reverts to the pointer's root instead of
    // being lost.
    xcb_set_input_focus(m_connection->get(), XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    roundTrip();
}

void DesktopUser::raise(xcb_window_t window)
{
    const quint32 above = XCB_STACK_MODE_ABOVE;
    // With no sibling named, "above" means the top of the whole stack.
    xcb_configure_window(m_connection->get(), window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    roundTrip();
}

bool DesktopUser::windowManagerRuns()
{
    const auto check = m_connection->windowProperty(m_connection->root(), "_NET_SUPPORTING_WM_CHECK");
    // The second look tells a running manager from a property left on the root by one that has
    // ended, whose window no longer exists to name itself.
    return check && m_connection->windowProperty(*check, "_NET_SUPPORTING_WM_CHECK") == check;
}

void DesktopUser::scrollDown(int x, int y, int notches)
{
    xcb_connection_t* connection = m_connection->get();
    xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, false, XCB_CURRENT_TIME, m_connection->root(), qint16(x),
        qint16(y), 0);
    // X reports the wheel as the presses of button 5.
    for (int notch = 0; notch < notches; ++notch) {
        // One press and release for each notch, so 3 notches send 6 events.
        xcb_test_fake_input(connection, XCB_BUTTON_PRESS, XCB_BUTTON_INDEX_5, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(connection, XCB_BUTTON_RELEASE, XCB_BUTTON_INDEX_5, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    roundTrip();
}

void DesktopUser::selectAll()
{
    pressChord({ X11KeySym::controlL, quint32('a') });
}

} // namespace cantomelle::test
