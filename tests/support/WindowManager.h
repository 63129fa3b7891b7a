#pragma once

#include <QProcess>
#include <QTemporaryDir>

namespace cantomelle::test {

// Openbox on the session's display, as a person's desktop has a window manager: it gives a
// new window the focus and brings a window forward when asked (_NET_ACTIVE_WINDOW). It runs
// with a home of its own and ends with this object.
class WindowManager {
public:
    static bool installed();

    WindowManager() = default;
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Starts it and waits until it manages the screen and has settled the focus.
    bool start(int timeoutMs = 20000);

private:
    QTemporaryDir m_home;
    QProcess m_process;
};

} // namespace cantomelle::test
