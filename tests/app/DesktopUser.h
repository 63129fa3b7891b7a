#pragma once

#include <xcb/xcb.h>

#include <QtGlobal>

#include <memory>
#include <optional>
#include <vector>

namespace cantomelle {
class X11Connection;
class X11Workspace;
} // namespace cantomelle

namespace cantomelle::test {

// What a user does on the X display, from outside every program: presses keys through
// XTest and closes windows as a window manager's close button does.
class DesktopUser {
public:
    DesktopUser();
    ~DesktopUser();

    bool isValid() const { return m_connection != nullptr; }

    void pressControlAltD();
    void tapControl();
    // The process whose window has the keyboard focus.
    std::optional<qint64> frontmostPid();
    // The process owning the shown top-level window on top of all others. Without a window
    // manager a program cannot take the focus from a newer window, but it can raise its own.
    std::optional<qint64> topmostWindowPid();
    // The mapped top-level windows of a process.
    std::vector<xcb_window_t> shownWindowsOf(qint64 pid);
    // Asks each shown window of the process to close (WM_DELETE_WINDOW); false when it has none.
    bool closeWindowsOf(qint64 pid);

private:
    // Presses the keys in order and lets them go in reverse.
    void pressChord(const std::vector<quint32>& keysyms);
    bool isShown(xcb_window_t window);

    std::shared_ptr<X11Connection> m_connection;
    std::unique_ptr<X11Workspace> m_workspace;
};

} // namespace cantomelle::test
