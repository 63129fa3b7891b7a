#pragma once

#include <xcb/xcb.h>

#include <QString>

#include <chrono>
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
    // A key tap as fingers make it: pressed `after` the previous key event, held for `hold`.
    struct TimedTap {
        quint32 keysym;
        std::chrono::milliseconds after;
        std::chrono::milliseconds hold;
    };
    // The X server keeps the taps' times (XTest's delays), so nothing here waits; returns
    // once the server has taken the last release.
    void tapTimed(const std::vector<TimedTap>& taps);
    void pressEscape();
    // A left click at a point of the screen, as a mouse makes it.
    void click(int x, int y);
    // The process whose window has the keyboard focus.
    std::optional<qint64> frontmostPid();
    // The process owning the shown top-level window on top of all others. Without a window
    // manager a program cannot take the focus from a newer window, but it can raise its own.
    std::optional<qint64> topmostWindowPid();
    // The mapped top-level windows of a process.
    std::vector<xcb_window_t> shownWindowsOf(qint64 pid);
    // Asks each shown window of the process to close (WM_DELETE_WINDOW); false when it has none.
    bool closeWindowsOf(qint64 pid);
    // Asks the window manager to bring the window forward and focus it, as a click on its
    // task-bar entry does (_NET_ACTIVE_WINDOW from a pager).
    void activate(xcb_window_t window);
    // Gives the window the keyboard focus as a click on it does where no window manager
    // runs: a program cannot take the focus from a newer window itself there.
    void focus(xcb_window_t window);
    // Puts the window over all others, as a person bringing it forward does where no window
    // manager runs.
    void raise(xcb_window_t window);
    // The shown window of the process on top of its others; nothing when it shows none.
    std::optional<xcb_window_t> topWindowOf(qint64 pid);
    // The title (_NET_WM_NAME) of the process's top window.
    std::optional<QString> topWindowTitleOf(qint64 pid);
    // The shown window of the process with this title (_NET_WM_NAME).
    std::optional<xcb_window_t> shownWindowTitled(qint64 pid, const QString& title);
    // The largest shown window of the process: a program's main window beside its small ones.
    std::optional<xcb_window_t> largestWindowOf(qint64 pid);
    // An EWMH window manager runs: the root's _NET_SUPPORTING_WM_CHECK names a window that
    // names itself.
    bool windowManagerRuns();
    // The mouse wheel turned towards the person, `notches` times, over a point of the screen.
    void scrollDown(int x, int y, int notches);
    // Control+A: the focused field's text selected, to be typed over.
    void selectAll();

private:
    std::optional<QString> titleOf(xcb_window_t window);
    // A 32-bit client message about `window` whose first datum is `first` and second the time.
    void sendClientMessage(xcb_window_t destination, quint32 eventMask, xcb_window_t window, const char* type,
        quint32 first);
    // Presses the keys in order and lets them go in reverse.
    void pressChord(const std::vector<quint32>& keysyms);
    // Waits for a reply, so that the server has taken every request sent before.
    void roundTrip();
    bool isShown(xcb_window_t window);
    // The programs' top-level windows, bottom to top.
    std::vector<xcb_window_t> topLevelWindows();

    std::shared_ptr<X11Connection> m_connection;
    std::unique_ptr<X11Workspace> m_workspace;
};

} // namespace cantomelle::test
