#include "WorkspaceFixture.h"

#include "app/SetupGuideHost.h"
#include "dictation/Recorder.h"
#include "input/insertion/InsertionRoadLine.h"
#include "setup/SetupModel.h"
#include "setup/views/SetupPageView.h"
#include "support/EventLoop.h"
#include "support/FakeDesktop.h"

#include <QDir>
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

TEST_F(SetupSectionTest, TheInsertionRoadLineFollowsTheRoadAsThePersonAllowsIt)
{
    const QString asking = QStringLiteral("When GNOME asks about Remote desktop, turn on Allow remote interaction and "
                                          "click Share: it asks each time Cantomelle starts.");
    const QString allowed = QStringLiteral("Cantomelle pastes into other apps through GNOME’s remote desktop, which "
                                           "you allowed, and puts your clipboard back afterwards.");
    fake.insertionRoad = asking;
    WorkspaceWindow& window = openWindow(Section::setup);
    resizeTo(window, 1000);
    runUntilIdle();
    auto* line = window.findChild<InsertionRoadLine*>(QStringLiteral("setup.insertionRoad"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), asking);
    fake.insertionRoad = allowed;
    clock.advance(InsertionRoadLine::refreshInterval);
    runUntilIdle();
    EXPECT_EQ(line->text(), allowed);
    if (const QByteArray shot = qgetenv("CANTOMELLE_SCREENSHOT_DIR"); !shot.isEmpty())
        window.grab().save(QDir(QString::fromLocal8Bit(shot)).filePath(QStringLiteral("setup-insertion-road.png")));
    fake.insertionRoad.reset();
    clock.advance(InsertionRoadLine::refreshInterval);
    runUntilIdle();
    EXPECT_TRUE(line->text().isEmpty()) << "nothing to say where every road works";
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
