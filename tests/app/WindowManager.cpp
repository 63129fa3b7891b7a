/*
 * Runs openbox as a child process for tests that need a window manager. start() succeeds only once
 * the DesktopUser sees a manager running, and the destructor ends the process, by force if need
 * be.
 */
#include "WindowManager.h"

#include "DesktopUser.h"
#include "support/EventLoop.h"

#include <QStandardPaths>

namespace cantomelle::test {

namespace {
const QString kOpenbox = QStringLiteral("openbox");
}

bool WindowManager::installed()
{
    return !QStandardPaths::findExecutable(kOpenbox).isEmpty();
}

WindowManager::~WindowManager()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

bool WindowManager::start(DesktopUser& user, int timeoutMs)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.start(kOpenbox, { QStringLiteral("--sm-disable") });
    if (!m_process.waitForStarted(timeoutMs))
        return false;
    // The wait also ends when the process exits, so the second check tells a running manager from
    // an early exit.
    return processEventsUntil([&] { return user.windowManagerRuns() || m_process.state() == QProcess::NotRunning; },
               timeoutMs)
        && user.windowManagerRuns();
}

} // namespace cantomelle::test
