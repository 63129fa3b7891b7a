#pragma once

#include <QProcess>

namespace cantomelle::test {

class DesktopUser;

// Openbox on the session's display, as a person's desktop has a window manager: it gives a
// new window the focus and brings a window forward when asked (_NET_ACTIVE_WINDOW). It ends
// with this object.
class WindowManager {
public:
    static bool installed();

    WindowManager() = default;
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Starts it and waits until it manages the screen.
    bool start(DesktopUser& user, int timeoutMs);

private:
    QProcess m_process;
};

} // namespace cantomelle::test
