#pragma once

#include "platform/Workspace.h"
#include "platform/linux/FrontmostFrame.h"
#include "platform/linux/LinuxApplicationIdentity.h"

#include <memory>

namespace cantomelle {

// The frontmost application where no X11 window manager tells it (a Wayland session): the
// application whose frame the accessibility bus says is active, and its process.
class AtspiWorkspace final : public Workspace {
public:
    // `frame` is kept up to date by the accessibility client; `resolver` as for X11Workspace,
    // given the application's accessible name in place of WM_CLASS.
    AtspiWorkspace(std::shared_ptr<const FrontmostFrame> frame, ApplicationIdentifierResolver resolver = {});

    std::optional<RunningApplication> frontmostApplication() override;
    std::optional<RunningApplication> runningApplication(qint64 processIdentifier) override;
    qint64 currentProcessIdentifier() const override;

    // The application of process `pid` known by `name`, as the tables identify it.
    RunningApplication applicationOf(qint64 pid, const QString& name) const;

private:
    std::shared_ptr<const FrontmostFrame> m_frame;
    ApplicationIdentifierResolver m_resolver;
};

} // namespace cantomelle
