/*
 * Joins sway's word on which window has the focus with what the accessibility bus knows of its
 * process. Sway's answer decides which application is in front, and m_accessibility fills in the
 * details or, without that answer, decides alone.
 */
#include "platform/linux/SwayWorkspace.h"

#include "platform/linux/SwayFocusWatch.h"

namespace cantomelle {

SwayWorkspace::SwayWorkspace(std::unique_ptr<AtspiWorkspace> accessibility, std::shared_ptr<const SwayFocusWatch> focus)
    : m_accessibility(std::move(accessibility)), m_focus(std::move(focus))
{
}

qint64 SwayWorkspace::currentProcessIdentifier() const
{
    return m_accessibility->currentProcessIdentifier();
}

std::optional<RunningApplication> SwayWorkspace::frontmostApplication()
{
    // The outer optional is empty when sway has not answered, the inner one when no window has the
    // focus. Only the first case falls back to the accessibility bus.
    const std::optional<std::optional<SwayIpc::Window>> focused = m_focus->focused();
    if (!focused)
        return m_accessibility->frontmostApplication();
    if (!*focused)
        return std::nullopt;
    const SwayIpc::Window& window = **focused;
    // The accessibility bus names the applications it knows as the X11 session does.
    std::optional<RunningApplication> application = m_accessibility->frontmostApplication();
    if (!application || application->processIdentifier != window.pid)
        application = m_accessibility->applicationOf(window.pid, window.appId.value_or(QString()));
    if (application->terminated)
        return std::nullopt;
    application->windowClass = window.appId;
    return application;
}

std::optional<RunningApplication> SwayWorkspace::runningApplication(qint64 processIdentifier)
{
    // Asked first so that the front process is returned with the windowClass set above.
    const std::optional<RunningApplication> front = frontmostApplication();
    if (front && front->processIdentifier == processIdentifier)
        return front;
    return m_accessibility->runningApplication(processIdentifier);
}

} // namespace cantomelle
