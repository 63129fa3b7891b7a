#pragma once

#include "platform/Workspace.h"
#include "platform/linux/AtspiWorkspace.h"

#include <memory>

namespace cantomelle {

class SwayFocusWatch;

// The frontmost application on sway: the process of the window sway says has the keyboard
// focus, also when it shows the accessibility bus nothing (a terminal), named by its app_id.
// Where sway has not answered, the accessibility bus alone tells.
class SwayWorkspace final : public Workspace {
public:
    SwayWorkspace(std::unique_ptr<AtspiWorkspace> accessibility, std::shared_ptr<const SwayFocusWatch> focus);

    std::optional<RunningApplication> frontmostApplication() override;
    std::optional<RunningApplication> runningApplication(qint64 processIdentifier) override;
    qint64 currentProcessIdentifier() const override;

private:
    std::unique_ptr<AtspiWorkspace> m_accessibility;
    std::shared_ptr<const SwayFocusWatch> m_focus;
};

} // namespace cantomelle
