#include "platform/linux/AtspiWorkspace.h"

#include "platform/linux/ProcessInfo.h"

#include <QCoreApplication>

namespace cantomelle {

AtspiWorkspace::AtspiWorkspace(std::shared_ptr<const FrontmostFrame> frame, ApplicationIdentifierResolver resolver)
    : m_frame(std::move(frame)), m_resolver(std::move(resolver))
{
}

qint64 AtspiWorkspace::currentProcessIdentifier() const
{
    return QCoreApplication::applicationPid();
}

RunningApplication AtspiWorkspace::applicationOf(qint64 pid, const QString& name) const
{
    LinuxApplicationIdentity identity;
    identity.pid = pid;
    identity.wmClassInstance = name;
    identity.wmClassName = name;
    RunningApplication application;
    application.processIdentifier = pid;
    application.bundleIdentifier = m_resolver ? m_resolver(identity) : std::nullopt;
    if (!application.bundleIdentifier)
        application.bundleIdentifier = fallbackApplicationIdentifier(identity);
    const ProcessInfo process = ProcessInfo::of(pid);
    application.terminated = !process.alive;
    application.launchDate = process.launchDate;
    return application;
}

std::optional<RunningApplication> AtspiWorkspace::frontmostApplication()
{
    const std::optional<FrontmostFrame::Frame>& active = m_frame->active();
    if (!active || active->pid <= 0)
        return std::nullopt;
    return applicationOf(active->pid, active->applicationName);
}

std::optional<RunningApplication> AtspiWorkspace::runningApplication(qint64 processIdentifier)
{
    const ProcessInfo process = ProcessInfo::of(processIdentifier);
    if (!process.alive)
        return std::nullopt;
    const std::optional<FrontmostFrame::Frame>& active = m_frame->active();
    if (active && active->pid == processIdentifier)
        return applicationOf(processIdentifier, active->applicationName);
    return RunningApplication { processIdentifier, std::nullopt, false, process.launchDate };
}

} // namespace cantomelle
