/*
 * Checks the small helper window that guides a person to the accessibility switch: where it sits,
 * how long it follows another window, and what it says. The panel gets two callbacks, one telling
 * whether accessibility runs and one giving the frame to follow, and both read the fixture's
 * fields. A test changes those fields, moves the manual clock, and compares the window's position
 * or texts and the number of lookups.
 */
#include "setup/views/SetupHelperContent.h"
#include "setup/views/SetupHelperPanel.h"
#include "support/Fixtures.h"
#include "support/Warnings.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

class SetupHelperPanelTest : public test::ManualClockTest {
protected:
    // The callbacks capture the fixture, so a later change to running or frame is seen at the
    // panel's next question without building a new panel.
    SetupHelperPanel makePanel()
    {
        return SetupHelperPanel([this] { return running; }, [this] {
            // One lookup is made per placement, so this number tells how many rounds have run.
            ++lookups;
            return frame;
        });
    }
    void wait(double seconds)
    {
        test::runUntilIdle();
        clock.advance(Seconds(seconds));
        test::runUntilIdle();
    }
    static QStringList shownTexts(const QWidget& window)
    {
        QStringList texts;
        // Labels come in the order of the widget tree, so comparing the lists also checks the
        // order of the texts. isHidden asks about the label's own state, not that of the window.
        for (const QLabel* label : window.findChildren<QLabel*>()) {
            if (!label->isHidden() && !label->text().isEmpty())
                texts << label->text();
        }
        return texts;
    }

    // The offscreen platform cannot raise windows.
    test::ExpectWarning noRaise { QStringLiteral("does not support raise()") };
    test::ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
    bool running = true;
    int lookups = 0;
    std::optional<QRectF> frame;
};

TEST_F(SetupHelperPanelTest, SitsInTheCornerWithoutAWindowToFollow)
{
    SetupHelperPanel panel = makePanel();
    panel.show();
    ASSERT_NE(panel.window(), nullptr);
    EXPECT_TRUE(panel.window()->isVisible());
    EXPECT_TRUE(panel.window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(panel.window()->testAttribute(Qt::WA_ShowWithoutActivating));
    // The window manager's frame is known once the window is shown: the next placement counts it.
    wait(0.5);
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize size = panel.window()->frameGeometry().size();
    // The panel keeps 24 from the top and right edges. On a usable area of 800 by 800 at the
    // origin, a frame 300 wide would sit at 476, 24.
    EXPECT_EQ(panel.window()->pos(), QPoint(visible.x() + visible.width() - size.width() - 24, visible.y() + 24));
}

TEST_F(SetupHelperPanelTest, FollowsTheWindowTwelveTimesHalfASecondApart)
{
    SetupHelperPanel panel = makePanel();
    frame = QRectF(40, 100, 320, 300);
    panel.show();
    // Showing places the panel at once; the timed rounds come on top of this lookup.
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(panel.window()->pos().x(), 40 + 320 + 16);
    frame = QRectF(60, 120, 320, 300);
    wait(0.49);
    EXPECT_EQ(lookups, 1);
    wait(0.01);
    EXPECT_EQ(lookups, 2);
    EXPECT_EQ(panel.window()->pos().x(), 60 + 320 + 16);
    // Round one has run already, so eleven more make twelve, and with the lookup at show the count
    // is 13.
    for (int round = 2; round <= 12; ++round)
        wait(0.5);
    EXPECT_EQ(lookups, 13);
    EXPECT_FALSE(panel.isPlacing());
    // The window moves after the last round. Following it would give 10 + 320 + 16 = 346, but the
    // panel stays at 396.
    frame = QRectF(10, 120, 320, 300);
    wait(5);
    EXPECT_EQ(lookups, 13);
    EXPECT_EQ(panel.window()->pos().x(), 60 + 320 + 16) << "stays where it was last placed";
}

TEST_F(SetupHelperPanelTest, ASecondShowRestartsTheRoundsWithTheSameWindow)
{
    SetupHelperPanel panel = makePanel();
    panel.show();
    QWidget* first = panel.window();
    wait(4);
    panel.show();
    EXPECT_EQ(panel.window(), first);
    wait(5.5);
    // Show, eight rounds in 4 seconds, show again, then eleven rounds in 5.5 seconds: 21. Without
    // a restart the rounds would have ended at twelve.
    EXPECT_EQ(lookups, 1 + 8 + 1 + 11);
    EXPECT_TRUE(panel.isPlacing());
    wait(0.5);
    EXPECT_FALSE(panel.isPlacing());
}

TEST_F(SetupHelperPanelTest, HideStopsThePlacingAndALaterShowBringsThePanelBack)
{
    SetupHelperPanel panel = makePanel();
    panel.show();
    QWidget* first = panel.window();
    panel.hide();
    EXPECT_FALSE(first->isVisible());
    // All twelve rounds would take 6 seconds, so 7 would reveal any that survived the hide. No
    // sleeper on the clock means that the loop has ended and is not merely idle.
    wait(7);
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(clock.sleeperCount(), 0u);
    panel.show();
    EXPECT_EQ(panel.window(), first);
    EXPECT_TRUE(first->isVisible());
}

TEST_F(SetupHelperPanelTest, SaysWhichSwitchAndTheCommandOrWhatToInstall)
{
    SetupHelperPanel panel = makePanel();
    panel.show();
    EXPECT_EQ(shownTexts(*panel.window()),
        QStringList({ "Turn on Cantomelle", "Cantomelle",
            "Cantomelle couldn't turn on accessibility by itself. Run this in a terminal, then restart the apps you "
            "dictate into:",
            SetupHelperContent::command, "Cantomelle moves on by itself." }));
    EXPECT_EQ(panel.window()->findChild<QWidget*>(QStringLiteral("setupHelper.content"))->width(), 300);

    panel.hide();
    // The state is changed while the panel is hidden, and the next show must pick the other text.
    running = false;
    panel.show();
    EXPECT_EQ(shownTexts(*panel.window()),
        QStringList({ "Turn on Cantomelle", "Cantomelle",
            "Accessibility isn't running in this session. Install the package at-spi2-core, then log out and back "
            "in." }));
}

} // namespace
} // namespace cantomelle
