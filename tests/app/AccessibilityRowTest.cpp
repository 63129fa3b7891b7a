/*
 * Tests the accessibility row with scripted permission answers and a manual clock. The row's
 * turn-on button asks the checks, the test supplies the answer, and a refusal brings up the helper
 * panel. The row also refreshes on a timer through the callback it was given, which is how a
 * permission granted elsewhere reaches it.
 */
#include "app/AccessibilityRow.h"
#include "setup/Permissions.h"
#include "setup/views/SetupHelperPanel.h"
#include "support/FakePermissionChecks.h"
#include "support/Fixtures.h"
#include "support/Warnings.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

class AccessibilityRowTest : public test::ManualClockTest {
protected:
    // The loop runs first so that the row's refresh loop has gone to sleep on the manual clock; an
    // advance before that would wake nobody. It runs again so that the woken refresh does its
    // work.
    void wait(double seconds)
    {
        test::runUntilIdle();
        clock.advance(Seconds(seconds));
        test::runUntilIdle();
    }
    bool waitingShown() const
    {
        for (const QLabel* label : row->findChildren<QLabel*>()) {
            if (label->text().startsWith(QStringLiteral("Waiting for accessibility")))
                return !label->isHidden();
        }
        return false;
    }

    test::ExpectWarning noRaise { QStringLiteral("does not support raise()") };
    test::ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
    test::FakePermissionChecks checks;
    Permissions permissions { checks };
    SetupHelperPanel helper { [] { return true; } };
    int refreshes = 0;
    // Declared last because it refers to the permissions and the helper. The callback must refresh
    // the permissions itself: counting alone would leave the row blind to a change in the checks.
    std::unique_ptr<AccessibilityRow> row = std::make_unique<AccessibilityRow>(permissions, helper, [this] {
        ++refreshes;
        permissions.refresh();
    });

    void TearDown() override
    {
        // The row's refresh loop, cancelled as the row goes, ends on the loop.
        row.reset();
        test::runUntilIdle();
        ManualClockTest::TearDown();
    }
};

TEST_F(AccessibilityRowTest, TurnOnShowsTheHelperOnlyWhenTheAnswerIsStillOff)
{
    EXPECT_FALSE(row->isHidden());
    row->findChild<QPushButton*>(QStringLiteral("setup.accessibility.turnOn"))->click();
    EXPECT_TRUE(waitingShown());
    EXPECT_EQ(helper.window(), nullptr) << "nothing before the answer";
    checks.answerTurnOn(false);
    ASSERT_NE(helper.window(), nullptr);
    EXPECT_TRUE(helper.window()->isVisible());

    // The user runs the command: the next refresh sees it, and both go.
    checks.enabled = true;
    // One interval is enough for the refresh to read the changed check. The helper's window still
    // exists afterwards and is merely hidden.
    wait(AccessibilityRow::refreshInterval.count());
    EXPECT_TRUE(row->isHidden());
    EXPECT_FALSE(helper.window()->isVisible());
}

TEST_F(AccessibilityRowTest, AnAnswerThatTurnedItOnShowsNoHelper)
{
    row->findChild<QPushButton*>(QStringLiteral("setup.accessibility.turnOn"))->click();
    checks.answerTurnOn(true);
    EXPECT_EQ(helper.window(), nullptr);
    EXPECT_TRUE(row->isHidden());
}

TEST_F(AccessibilityRowTest, RefreshesEveryTwoSecondsUntilItsWindowCloses)
{
    // The first refresh comes without any delay, hence 1 after no time at all; two intervals make
    // it 3. Ten more seconds would add further refreshes if the loop outlived the row, and the
    // sleeper count shows that nothing is left waiting on the clock.
    wait(0);
    EXPECT_EQ(refreshes, 1);
    wait(2);
    wait(2);
    EXPECT_EQ(refreshes, 3);
    row.reset();
    wait(10);
    EXPECT_EQ(refreshes, 3);
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

TEST_F(AccessibilityRowTest, SaysWhyTypingCannotWork)
{
    checks.typing = QStringLiteral("The X server has no XTEST extension: Cantomelle can't type into other apps. "
                                   "Copy results from the history instead.");
    // A second row is built because the fixture's own was made before the reason was set.
    AccessibilityRow typingRow(permissions, helper, [] {});
    bool found = false;
    for (const QLabel* label : typingRow.findChildren<QLabel*>())
        found = found || (label->text() == *checks.typing && !label->isHidden());
    EXPECT_TRUE(found);
}

} // namespace
} // namespace cantomelle
