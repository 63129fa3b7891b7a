#include "DesktopUser.h"

#include "platform/linux/X11Connection.h"
#include "platform/linux/X11KeySymbols.h"
#include "platform/linux/X11Workspace.h"

#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>

namespace cantomelle::test {

DesktopUser::DesktopUser() : m_connection(X11Connection::open())
{
    if (m_connection)
        m_workspace = std::make_unique<X11Workspace>(m_connection);
}

DesktopUser::~DesktopUser() = default;

void DesktopUser::pressControlAltD()
{
    pressChord({ X11KeySym::controlL, X11KeySym::altL, quint32('d') });
}

void DesktopUser::tapControl()
{
    pressChord({ X11KeySym::controlL });
}

void DesktopUser::pressChord(const std::vector<quint32>& keysyms)
{
    std::vector<xcb_keycode_t> codes;
    for (quint32 keysym : keysyms)
        if (const auto code = m_connection->keycodeFor(keysym))
            codes.push_back(*code);
    xcb_connection_t* connection = m_connection->get();
    for (auto code : codes)
        xcb_test_fake_input(connection, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        xcb_test_fake_input(connection, XCB_KEY_RELEASE, *code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    // A round trip, so the server has taken the keys when this returns.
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
    xcb_connection_t* connection = m_connection->get();
    auto* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, m_connection->root()), nullptr);
    if (!tree)
        return std::nullopt;
    std::optional<qint64> topmost;
    // The children come bottom to top.
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = xcb_query_tree_children_length(tree) - 1; i >= 0 && !topmost; --i) {
        if (!isShown(children[i]))
            continue;
        if (const auto pid = m_connection->cardinalProperty(children[i], "_NET_WM_PID"))
            topmost = qint64(*pid);
    }
    std::free(tree);
    return topmost;
}

bool DesktopUser::isShown(xcb_window_t window)
{
    xcb_connection_t* connection = m_connection->get();
    auto* attributes
        = xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    const bool shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && !attributes->override_redirect;
    std::free(attributes);
    return shown;
}

std::vector<xcb_window_t> DesktopUser::shownWindowsOf(qint64 pid)
{
    std::vector<xcb_window_t> shown;
    xcb_connection_t* connection = m_connection->get();
    auto* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, m_connection->root()), nullptr);
    if (!tree)
        return shown;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        if (m_connection->cardinalProperty(children[i], "_NET_WM_PID") == std::optional<quint32>(quint32(pid))
            && isShown(children[i]))
            shown.push_back(children[i]);
    }
    std::free(tree);
    return shown;
}

bool DesktopUser::closeWindowsOf(qint64 pid)
{
    const auto windows = shownWindowsOf(pid);
    xcb_connection_t* connection = m_connection->get();
    for (xcb_window_t window : windows) {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = m_connection->atom("WM_PROTOCOLS");
        event.data.data32[0] = m_connection->atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection, false, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    }
    xcb_flush(connection);
    return !windows.empty();
}

} // namespace cantomelle::test
