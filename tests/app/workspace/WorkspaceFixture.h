#pragma once

#include "../FakeAppPlatform.h"

#include "app/CompositionRoot.h"
#include "app/workspace/WorkspaceWindow.h"
#include "app/workspace/WorkspaceWindows.h"
#include "store/LibraryData.h"
#include "support/Warnings.h"

#include <memory>

namespace cantomelle::test {

// Workspace windows over a whole composition root on fakes, a library in a temporary folder
// and the manual clock. Windows show on the offscreen platform.
class WorkspaceFixture : public ManualClockTest {
protected:
    WorkspaceFixture();
    ~WorkspaceFixture() override;

    // The group, built on first use over `services`, which a test may change before.
    WorkspaceWindows& windows();
    WorkspaceWindow& openWindow(std::optional<Section> start = std::nullopt);
    // A history of `count` dictations, newest first; gives their identifiers.
    std::vector<QUuid> setHistory(std::vector<QUuid> ids);
    void resizeTo(WorkspaceWindow& window, int width, int height = 800);
    // Builds the root again, as a launch does, over `library` written to its file: its store
    // reads it on the worker until the loop runs.
    void relaunchOver(LibraryData library);

    FakeAppPlatform fake;
    std::unique_ptr<CompositionRoot> root;
    std::optional<WorkspaceServices> services;

private:
    void buildRoot();

    ExpectWarning m_noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
    ExpectWarning m_noRaise { QStringLiteral("does not support raise()") };
    std::unique_ptr<WorkspaceWindows> m_windows;
};

} // namespace cantomelle::test
