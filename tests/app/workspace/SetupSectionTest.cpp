/*
 * Checks the setup page in a real workspace window whose desktop side is faked. A test sets the
 * fake's answers, opens the window through the fixture, runs the event loop until idle, then reads
 * the widgets by type or object name. The composition root is shared between the window, the guide
 * host and the test, so a change made on the root's models or on the fake shows up in the widgets.
 * Answers that are read at launch have to be set before the root is built again, and the root has
 * to be rebuilt before the first window opens.
 */
#include "WorkspaceFixture.h"

#include "app/SetupGuideHost.h"
#include "dictation/Recorder.h"
#include "input/insertion/InsertionRoadLine.h"
#include "input/shortcuts/HotKey.h"
#include "input/shortcuts/ShortcutSettings.h"
#include "setup/SetupModel.h"
#include "setup/views/SetupPageView.h"
#include "support/EventLoop.h"
#include "support/FakeDesktop.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

class SetupSectionTest : public WorkspaceFixture {
protected:
    // The cast is unchecked and holds because the root was built on the fake platform. Going
    // through `root` on each call keeps the reference right after relaunchOver() has replaced the
    // root.
    FakeClipboard& clipboard() { return static_cast<FakeClipboard&>(*root->inputServices().clipboard); }
    // Looked up afresh for each click, so no pointer is held while the loop runs; null when the
    // window has no such child.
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
    // The host takes the same window group that openWindow() used, and it has to exist before the
    // click for there to be a guide to find.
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
    // Qt does not deliver deferred deletes from a plain processEvents(), so they are sent by hand
    // here; otherwise the guide could still be alive at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(host.guide(), nullptr);
}

TEST_F(SetupSectionTest, TheInsertionRoadLineFollowsTheRoadAsThePersonAllowsIt)
{
    const QString asking = QStringLiteral("When GNOME asks about Remote desktop, turn on Allow remote interaction and "
                                          "click Share: it asks each time Cantomelle starts.");
    const QString allowed = QStringLiteral("Cantomelle pastes into other apps through GNOME’s remote desktop, which "
                                           "you allowed, and puts your clipboard back afterwards.");
    // Set before the window opens, so the first text checks what the line reads when built, and
    // the later ones check that it follows changes.
    fake.insertionRoad = asking;
    WorkspaceWindow& window = openWindow(Section::setup);
    resizeTo(window, 1000);
    runUntilIdle();
    auto* line = window.findChild<InsertionRoadLine*>(QStringLiteral("setup.insertionRoad"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), asking);
    // No loop run stands between the change and the check, so a line that updated through a queued
    // call would fail here.
    fake.setInsertionRoad(allowed);
    EXPECT_EQ(line->text(), allowed) << "at the change, not at a later look";
    if (const QByteArray shot = qgetenv("CANTOMELLE_SCREENSHOT_DIR"); !shot.isEmpty())
        window.grab().save(QDir(QString::fromLocal8Bit(shot)).filePath(QStringLiteral("setup-insertion-road.png")));
    fake.setInsertionRoad(std::nullopt);
    EXPECT_TRUE(line->text().isEmpty()) << "nothing to say where every road works";
}

TEST_F(SetupSectionTest, ACopiedResultLeavesTheStripAndAFailedCopyKeepsIt)
{
    WorkspaceWindow& window = openWindow(Section::setup);
    root->recorder().setRecovery(QStringLiteral("words that may not have arrived"), false);
    runUntilIdle();
    ASSERT_NE(copyButton(window), nullptr);
    // The failing copy comes first: the text has to survive it for the second click to have
    // something to copy.
    clipboard().setTextFails = true;
    copyButton(window)->click();
    runUntilIdle();
    EXPECT_EQ(root->recorder().recoveryText(), QStringLiteral("words that may not have arrived"));
    clipboard().setTextFails = false;
    copyButton(window)->click();
    runUntilIdle();
    // Compared with nullopt, not with an empty string: after a good copy the recorder holds no
    // recovery at all.
    EXPECT_EQ(root->recorder().recoveryText(), std::nullopt);
    EXPECT_EQ(clipboard().plainText(), QStringLiteral("words that may not have arrived"));
}

// Where the desktop keeps the shortcuts and has no portal to bind the program's own, the
// shortcut row says what to set up there, calmly: that is how this session works, not a fault.
struct DesktopSessionCase {
    // Becomes part of the test's name and of the screenshot file names, so it must be unique and
    // made of letters, digits or underscores.
    const char* name;
    ShortcutOwner owner;
    // A fragment looked for inside a visible label, read as Latin-1, so it should avoid characters
    // such as the curly apostrophe.
    const char* guidancePart;
};

class DesktopShortcutSetupTest : public SetupSectionTest, public testing::WithParamInterface<DesktopSessionCase> { };

TEST_P(DesktopShortcutSetupTest, TheShortcutRowGivesTheDesktopsGuidanceWithoutAnError)
{
    // The fixture's constructor has already built a root, so these answers reach the start of the
    // program only through the relaunch below.
    fake.shortcutOwner = GetParam().owner;
    fake.hotKeys.givenRoad = HotKeyRoad::portal;
    fake.hotKeys.givenReason
        = QStringLiteral("This desktop has no shortcut portal, so Cantomelle can’t have a shortcut of its own here.");
    // This must come before the first openWindow(): the window group is built over `services`,
    // which the relaunch replaces, and the group itself is not rebuilt.
    relaunchOver({});
    // As the program does at launch.
    root->hotKey().applyShortcut();
    WorkspaceWindow& window = openWindow(Section::setup);
    resizeTo(window, 1100, 1000);
    runUntilIdle();
    auto* row = window.page()->findChild<ShortcutSettings*>();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->statusText(), QString()) << "no red line over the guidance";
    // A hidden Retry button is allowed; only one that a person could see fails the test.
    for (const QPushButton* button : window.page()->findChildren<QPushButton*>())
        EXPECT_FALSE(button->isVisible() && button->text() == QStringLiteral("Retry"));
    bool guided = false;
    bool reasonShown = false;
    for (const QLabel* label : window.page()->findChildren<QLabel*>()) {
        // The guidance may sit within a longer text, while the reason below must be a label's
        // whole text. The two may be found on different labels.
        guided = guided || (label->isVisible() && label->text().contains(QLatin1String(GetParam().guidancePart)));
        reasonShown = reasonShown || (label->isVisible() && label->text() == *fake.hotKeys.givenReason);
    }
    EXPECT_TRUE(guided);
    EXPECT_TRUE(reasonShown);
    // For a person to look at when CANTOMELLE_SCREENSHOTS names a folder.
    if (auto* scroll = window.page()->findChild<QScrollArea*>())
        scroll->ensureWidgetVisible(row, 0, 400);
    if (const QString folder = qEnvironmentVariable("CANTOMELLE_SCREENSHOTS"); !folder.isEmpty())
        window.grab().save(QDir(folder).filePath(QStringLiteral("setup-shortcut-%1.png").arg(GetParam().name)));

    // The guide's shortcut step holds the same row.
    SetupGuideHost host(*root, windows());
    root->setupModel().present(SetupPage::shortcut);
    runUntilIdle();
    ASSERT_NE(host.guide(), nullptr);
    // Searched for under the guide, so this is the guide's own row and not the one on the page
    // behind it.
    auto* stepRow = host.guide()->findChild<ShortcutSettings*>();
    ASSERT_NE(stepRow, nullptr);
    EXPECT_EQ(stepRow->statusText(), QString());
    // Visibility is not asked here, unlike on the page: even a hidden label in the guide may not
    // mention the double tap.
    for (const QLabel* label : host.guide()->findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains(QLatin1String("double-tap"))) << "no tap is heard in this session";
    if (const QString folder = qEnvironmentVariable("CANTOMELLE_SCREENSHOTS"); !folder.isEmpty())
        host.guide()->grab().save(QDir(folder).filePath(QStringLiteral("guide-shortcut-%1.png").arg(GetParam().name)));
    // Takes the guide down and lets the loop settle while the host, a local of this test, is still
    // alive.
    root->setupModel().setPresented(false);
    runUntilIdle();
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopShortcutSetupTest,
    testing::Values(DesktopSessionCase { "gnome", ShortcutOwner::gnome, "GNOME keeps the shortcuts" },
        DesktopSessionCase { "sway", ShortcutOwner::sway, "bindsym Ctrl+Alt+d exec" }),
    [](const testing::TestParamInfo<DesktopSessionCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace cantomelle::test
