#pragma once

#include <QProcess>
#include <QTemporaryDir>

namespace cantomelle::test {

// Openbox in the test's display, with a home of its own, for the runs under a window manager.
class WindowManager {
public:
    WindowManager() = default;
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    static bool installed();
    // Starts it and waits until it manages the display.
    bool start();

private:
    QTemporaryDir m_home;
    QProcess m_process;
};

} // namespace cantomelle::test
