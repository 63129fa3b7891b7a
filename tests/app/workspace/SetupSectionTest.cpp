#include "WorkspaceFixture.h"

#include "app/SetupGuideHost.h"
#include "dictation/Recorder.h"
#include "setup/SetupModel.h"
#include "setup/views/SetupPageView.h"
#include "support/EventLoop.h"
#include "support/FakeDesktop.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

class SetupSectionTest : public WorkspaceFixture {
protected:
    FakeClipboard& clipboard() { return static_cast<FakeClipboard&>(*root->inputServices().clipboard); }
    QPushButton* copyButton(WorkspaceWindow& window)
    {
        return window.findChild<QPushButton*>(QStringLiteral("copy-recovery-result"));
    }
};

TEST_F(SetupSectionTest, TheSetupSectionIsTheSetupPageAndWalkMeThroughItOpensTheGuideOverTheWindow)
{
    WorkspaceWindow& window = openWindow(Section::setup);
    runUntilIdle();
    ASSERT_NE(window.findChild<SetupPageView*>(), nullptr);
    SetupGuideHost host(*root, windows());
    auto* walkThrough = window.findChild<QPushButton*>(QStringLiteral("setup.walkThrough"));
    ASSERT_NE(walkThrough, nullptr);
    walkThrough->click();
    runUntilIdle();
    ASSERT_NE(host.guide(), nullptr);
    EXPECT_EQ(host.guide()->parentWidget(), &window);
    EXPECT_TRUE(host.guide()->isVisible());
    root->setupModel().setPresented(false);
    runUntilIdle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(host.guide(), nullptr);
}

TEST_F(SetupSectionTest, ACopiedResultLeavesTheStripAndAFailedCopyKeepsIt)
{
    WorkspaceWindow& window = openWindow(Section::setup);
    root->recorder().setRecovery(QStringLiteral("words that may not have arrived"), false);
    runUntilIdle();
    ASSERT_NE(copyButton(window), nullptr);
    clipboard().setTextFails = true;
    copyButton(window)->click();
    runUntilIdle();
    EXPECT_EQ(root->recorder().recoveryText(), QStringLiteral("words that may not have arrived"));
    clipboard().setTextFails = false;
    copyButton(window)->click();
    runUntilIdle();
    EXPECT_EQ(root->recorder().recoveryText(), std::nullopt);
    EXPECT_EQ(clipboard().plainText(), QStringLiteral("words that may not have arrived"));
}

} // namespace
} // namespace cantomelle::test
