/*
 * Checks the edge launcher on three levels: the model that decides when the card folds, the view
 * that animates the card, and the whole panel that swaps the launcher for the capsule. Time comes
 * from a manual clock, so folding delays pass only when a test advances it. The panel tests send
 * clicks and session changes through the real widgets and then read window geometry, the
 * recorder's generation and the navigation request. Changes are delivered through the event loop,
 * so most checks follow runUntilIdle().
 */
#include "FakeNoteSession.h"
#include "../dictation/RecorderFixture.h"

#include "recordingpanel/CardRevealEffect.h"
#include "recordingpanel/EdgeLauncherModel.h"
#include "recordingpanel/EdgeLauncherView.h"
#include "recordingpanel/FloatingPanelWindow.h"
#include "recordingfeedback/RecordingFeatureSettings.h"
#include "recordingpanel/RecordingPanel.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/Warnings.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

class EdgeLauncherModelTest : public ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        // Counts the notifications, so a test can tell a real change from a call that left the
        // state as it was.
        model.expansionChanged = [this] { ++transitions; };
    }
    // The first run handles work that is already queued before the clock moves; the second handles
    // what has become due since.
    void pass(double seconds)
    {
        runUntilIdle();
        clock.advance(Seconds(seconds));
        runUntilIdle();
    }

    EdgeLauncherModel model;
    int transitions = 0;
};

TEST_F(EdgeLauncherModelTest, LeavingFoldsTheCardAQuarterSecondLaterUnlessThePointerReturns)
{
    model.hover(true);
    EXPECT_TRUE(model.expanded());
    model.hover(false);
    pass(0.2);
    // Returning after 0.2 seconds, before the quarter second is over, has to drop the pending
    // fold; otherwise the next second would fold the card.
    model.hover(true);
    pass(1);
    EXPECT_TRUE(model.expanded());
    EXPECT_EQ(transitions, 1);
    model.hover(false);
    // The delay starts afresh when the pointer leaves again: 0.24 seconds are not enough, and the
    // further 0.01 completes 0.25.
    pass(0.24);
    EXPECT_TRUE(model.expanded());
    pass(0.01);
    EXPECT_FALSE(model.expanded());
    EXPECT_EQ(transitions, 2);
}

TEST_F(EdgeLauncherModelTest, AnOpenMenuKeepsTheCardUnfolded)
{
    model.expand();
    model.menuBeganTracking();
    // The pointer is gone for five seconds, far beyond the delay, yet the open menu holds the
    // card.
    model.hover(false);
    pass(5);
    EXPECT_TRUE(model.expanded());
    EXPECT_EQ(model.menuDepth(), 1);
    // With the pointer already away, the end of the menu has to start the delay itself, as no
    // further hover event comes.
    model.menuEndedTracking();
    pass(0.25);
    EXPECT_FALSE(model.expanded());
    EXPECT_EQ(transitions, 2);
}

TEST_F(EdgeLauncherModelTest, MenusWhileFoldedAreNotCounted)
{
    model.menuBeganTracking();
    EXPECT_EQ(model.menuDepth(), 0);
    // Unmatched ends must not push the depth below zero, or the next menu would be counted
    // wrongly.
    model.menuEndedTracking();
    model.menuEndedTracking();
    EXPECT_EQ(model.menuDepth(), 0);
    pass(1);
    EXPECT_FALSE(model.expanded());
    EXPECT_EQ(transitions, 0) << "setting the same state calls nothing";
}

class EdgeLauncherCardTest : public ManualClockTest {
protected:
    // Gives null when the view has no card or the card has no reveal effect. Fetch it after the
    // model has unfolded, as the tests below do.
    CardRevealEffect* reveal(EdgeLauncherView& view) const
    {
        QWidget* card = view.findChild<QWidget*>(QStringLiteral("edge.card"));
        return card ? qobject_cast<CardRevealEffect*>(card->graphicsEffect()) : nullptr;
    }

    EdgeLauncherModel model;
    TemporaryUserDefaults defaults;
};

TEST_F(EdgeLauncherCardTest, UnfoldingFadesAndSlidesTheCardIn)
{
    EdgeLauncherView view(model, *defaults, {}, { nullptr, false });
    model.expand();
    CardRevealEffect* effect = reveal(view);
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->opacity(), 0);
    EXPECT_EQ(effect->offset(), CardRevealEffect::hiddenOffset);
    EXPECT_EQ(effect->animation().state(), QAbstractAnimation::Running);
    EXPECT_EQ(effect->animation().duration(), 220);
    // A tenth of the 220 milliseconds. A linear curve would give an opacity of 0.1 here, so a
    // larger value shows that the curve starts fast.
    effect->animation().setCurrentTime(22);
    EXPECT_GT(effect->opacity(), 0.1) << "the curve starts fast";
    EXPECT_LT(effect->opacity(), 1);
    effect->animation().setCurrentTime(220);
    EXPECT_EQ(effect->opacity(), 1);
    EXPECT_EQ(effect->offset(), 0);
}

TEST_F(EdgeLauncherCardTest, ReducedMotionOrAnAlreadyUnfoldedLauncherShowsTheCardAtOnce)
{
    {
        // The flag asks for reduced motion. The inner scope ends this view but leaves the model
        // unfolded, which is the starting point for the second view.
        EdgeLauncherView view(model, *defaults, {}, { nullptr, true });
        model.expand();
        ASSERT_TRUE(reveal(view));
        EXPECT_EQ(reveal(view)->opacity(), 1);
        EXPECT_EQ(reveal(view)->offset(), 0);
        EXPECT_NE(reveal(view)->animation().state(), QAbstractAnimation::Running);
    }
    // Animation is allowed here, but the launcher was unfolded before the view existed, so there
    // is no change to animate.
    EdgeLauncherView appearing(model, *defaults, {}, { nullptr, false });
    ASSERT_TRUE(reveal(appearing));
    EXPECT_EQ(reveal(appearing)->opacity(), 1);
    EXPECT_NE(reveal(appearing)->animation().state(), QAbstractAnimation::Running);
}

TEST(EdgeAction, RawValuesRoundTripAndUnknownOnesGiveNothing)
{
    for (const auto& c : RawValueCases<EdgeAction>::cases)
        EXPECT_EQ(fromRawValue<EdgeAction>(rawValue(c.value)), c.value);
    // A text that is no exact raw value gives an empty optional rather than some default action.
    EXPECT_EQ(fromRawValue<EdgeAction>(QStringLiteral("Notes")), std::nullopt);
    EXPECT_EQ(edgeActionLabel(EdgeAction::personalNote), QStringLiteral("Record My Personal Note"));
}

// Puts a real recorder and a fake note session behind one panel, so either of them can trigger a
// refresh.
class EdgeLauncherTest : public RecorderTest {
protected:
    void SetUp() override
    {
        RecorderTest::SetUp();
        panel = std::make_unique<RecordingPanel>(*recorder, &notes, *defaults);
        // The number 7 stands for the window that was presented and has to come back in the
        // navigation request.
        panel->presentWorkspace = [] { return std::optional<qint64>(7); };
        runUntilIdle();
    }
    void TearDown() override
    {
        // The panel was built on the recorder, so it has to go before the base class tears its
        // part down.
        panel.reset();
        RecorderTest::TearDown();
    }
    // Several buttons can share an object name, so the one visible within the launcher window is
    // taken. Look it up again after folding or unfolding, because another button may then be the
    // visible one.
    QAbstractButton* button(const QString& objectName) const
    {
        for (auto* button : panel->launcherWindow()->findChildren<QAbstractButton*>(objectName)) {
            if (button->isVisibleTo(panel->launcherWindow()))
                return button;
        }
        return nullptr;
    }
    QRect launcherFrame() const { return panel->launcherWindow()->geometry(); }

    // The offscreen platform warns at each raise, so the number of warnings seen also serves as a
    // count of raises.
    ExpectWarning noRaise { QStringLiteral("does not support raise()") };
    ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
    FakeNoteSession notes;
    std::unique_ptr<RecordingPanel> panel;
};

TEST_F(EdgeLauncherTest, TheLauncherShowsWhileIdleAndGivesWayToTheCapsule)
{
    ASSERT_TRUE(panel->launcherVisible());
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect's center() and bottom() are one short of the geometric edge for even sizes, hence the
    // + 1. On a screen of 800 by 600 at the origin this gives x = 399 + 1 - 23 = 377 and y = 599 +
    // 1 - 2 - 46 = 552.
    EXPECT_EQ(launcherFrame(), QRect(visible.center().x() + 1 - 23, visible.bottom() + 1 - 2 - 46, 46, 46));
    recorder->setRecording(true);
    runUntilIdle();
    EXPECT_FALSE(panel->launcherVisible());
    EXPECT_TRUE(panel->panelVisible());
    recorder->setRecording(false);
    recorder->setState(QStringLiteral("Ready"));
    runUntilIdle();
    EXPECT_TRUE(panel->launcherVisible());
}

TEST_F(EdgeLauncherTest, ClickingUnfoldsThenStartsDictation)
{
    // The generation changes when a dictation starts, so comparing it tells whether a click
    // started one.
    const QUuid before = recorder->generation();
    button(QStringLiteral("edge.primary"))->click();
    runUntilIdle();
    EXPECT_TRUE(panel->launcher().expanded());
    EXPECT_EQ(launcherFrame().size(), QSize(333, 213));
    EXPECT_EQ(recorder->generation(), before) << "no dictation yet";
    EXPECT_EQ(button(QStringLiteral("edge.primary"))->accessibleName(), QStringLiteral("Start dictation"));
    button(QStringLiteral("edge.primary"))->click();
    EXPECT_FALSE(panel->launcher().expanded());
    EXPECT_NE(recorder->generation(), before) << "the toggle started one";
    // Ends the dictation that the second click started, so none is running at teardown.
    recorder->cancel(QStringLiteral("Cancelled"));
}

TEST_F(EdgeLauncherTest, TheNotesButtonAsksForTheNotesPage)
{
    panel->launcher().expand();
    runUntilIdle();
    button(QStringLiteral("edge.notes"))->click();
    ASSERT_TRUE(panel->navigationRequest());
    EXPECT_EQ(panel->navigationRequest()->action, EdgeAction::notes);
    EXPECT_EQ(panel->navigationRequest()->windowNumber, 7);
    EXPECT_FALSE(panel->launcher().expanded());
}

TEST_F(EdgeLauncherTest, TurnedOffTheLauncherNeverShows)
{
    defaults->setBoolean(kEdgeLauncherEnabledKey, false);
    panel->refresh();
    EXPECT_FALSE(panel->launcherVisible());
    // Sets the flag first, because set() sends the signal that makes the panel look at the session
    // again.
    notes.importingFile = true;
    notes.set(true);
    runUntilIdle();
    EXPECT_FALSE(panel->launcherVisible());
    EXPECT_FALSE(panel->panelVisible()) << "an import shows no capsule";
}

TEST_F(EdgeLauncherTest, AtTheLeftEdgeTheCardGrowsDownFromTheSquare)
{
    defaults->setString(kRecordingPanelPlacementKey, QStringLiteral("left"));
    panel->refresh();
    const QRect square = launcherFrame();
    panel->launcher().expand();
    runUntilIdle();
    // The top left corner stays put in Qt's coordinates, where y grows downwards, so the card
    // extends down and to the right.
    EXPECT_EQ(launcherFrame().top(), square.top());
    EXPECT_EQ(launcherFrame().left(), square.left());
}

// Every change of the recorder or the note session refreshes the launcher (a menu that opens
// asks again who plays sound, and the answer is such a change): none raises it over its menu.
TEST_F(EdgeLauncherTest, AMenuOpenedWhileUnfoldedKeepsItOpenAndAboveIt)
{
    panel->launcher().expand();
    runUntilIdle();
    ExpectWarning noGrab { QStringLiteral("does not support grabbing the keyboard") };
    QMenu menu;
    menu.addAction(QStringLiteral("System Default"));
    // popup() returns at once, unlike exec(), so the test can go on while the menu is open.
    menu.popup(QPoint(0, 0));
    runUntilIdle();
    EXPECT_EQ(panel->launcher().menuDepth(), 1);
    const int raised = noRaise.seen();
    // The session's state stays the same, but the signal is still sent and refreshes the launcher.
    notes.set(false);
    runUntilIdle();
    EXPECT_EQ(noRaise.seen(), raised) << "not raised over its open menu";
    panel->launcher().hover(false);
    clock.advance(Seconds(1));
    runUntilIdle();
    EXPECT_TRUE(panel->launcher().expanded());
    menu.hide();
    runUntilIdle();
    // The pointer left while the menu was open, so the delay runs from the closing of the menu.
    clock.advance(EdgeLauncherModel::collapseDelay);
    runUntilIdle();
    EXPECT_FALSE(panel->launcher().expanded());
    notes.set(false);
    runUntilIdle();
    EXPECT_GT(noRaise.seen(), raised) << "raised again once the menu closed";
}

} // namespace
} // namespace cantomelle::test
