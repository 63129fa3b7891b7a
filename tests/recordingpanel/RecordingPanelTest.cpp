/*
 * Exercises the floating recording panel, and the controls that configure it, through a recorder,
 * a fake note session and stored defaults, and checks what appears on screen. A test changes one
 * of these inputs, calls settle() so that the posted refreshes run, then reads the visibility, the
 * frame or the pending navigation request. Timed behaviour is stepped with clock.advance(), again
 * followed by settle(), since hiding also takes a turn of the event loop. The second fixture
 * builds on the first, so a change made in a control can be watched on a live panel.
 */
#include "FakeNoteSession.h"
#include "../dictation/RecorderFixture.h"

#include "recordingpanel/FloatingPanelWindow.h"
#include "recordingpanel/RecordingControls.h"
#include "recordingfeedback/RecordingFeatureSettings.h"
#include "recordingpanel/RecordingPanel.h"
#include "recordingpanel/RecordingPanelView.h"
#include "support/EventLoop.h"
#include "support/Warnings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

class RecordingPanelTest : public RecorderTest {
protected:
    void SetUp() override
    {
        RecorderTest::SetUp();
        // The panel is handed the address of the fixture's own note session. notes is declared
        // before panel, so it outlives the panel even without the explicit reset in TearDown().
        panel = std::make_unique<RecordingPanel>(*recorder, &notes, *defaults);
        // Stands in for bringing up the main window. The 42 it returns comes back as the
        // windowNumber of a navigation request, and the counter shows how often an action got this
        // far.
        panel->presentWorkspace = [this]() -> std::optional<qint64> {
            ++workspacePresented;
            return 42;
        };
        // Work posted while the panel was built is run here, so each test starts from a settled
        // panel.
        runUntilIdle();
    }
    void TearDown() override
    {
        // The panel was built on the recorder and defaults of the base fixture, so it has to go
        // before the base tears those down.
        panel.reset();
        RecorderTest::TearDown();
    }
    // Lets the posted refreshes run.
    void settle() { runUntilIdle(); }
    bool shown() const { return panel->panelVisible(); }
    // The capsule's frame in the y-up frame of the primary screen.
    QRect frame() const { return panel->window()->geometry(); }

    // The offscreen platform cannot stack windows.
    ExpectWarning noRaise { QStringLiteral("does not support raise()") };
    ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
    FakeNoteSession notes;
    std::unique_ptr<RecordingPanel> panel;
    int workspacePresented = 0;
};

// The sleeper count matters as much as the visibility: an idle panel must not leave a wait pending
// on the clock.
TEST_F(RecordingPanelTest, NothingRunningShowsNoCapsule)
{
    EXPECT_FALSE(shown());
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

TEST_F(RecordingPanelTest, AfterADictationTheCapsuleStaysForTheStatusTextsDuration)
{
    struct Case {
        QString state;
        double seconds;
    };
    const std::vector<Case> cases {
        { QStringLiteral("Inserted into the original field."), 2 },
        { QStringLiteral("Words saved"), 10 },
        { QStringLiteral("Couldn’t insert or save. Copy the result before closing."), 5 },
        { QStringLiteral("Cancelled"), 5 },
    };
    for (const Case& c : cases) {
        // Each round starts from a real recording, so the capsule is already up and the final
        // status has to decide how much longer it stays.
        recorder->setState(QStringLiteral("Listening…"));
        recorder->setRecording(true);
        settle();
        ASSERT_TRUE(shown()) << c.state.toStdString();
        recorder->setRecording(false);
        // Both changes are made before settle(), so the refresh meets the ended recording together
        // with its final status.
        recorder->setState(c.state);
        settle();
        EXPECT_TRUE(shown()) << c.state.toStdString();
        // The two advances add up to the full duration and pin the boundary from both sides. For
        // "Words saved", 9.99 s leaves the capsule up and a further 0.01 s takes it down.
        clock.advance(Seconds(c.seconds - 0.01));
        settle();
        EXPECT_TRUE(shown()) << c.state.toStdString();
        clock.advance(Seconds(0.01));
        settle();
        EXPECT_FALSE(shown()) << c.state.toStdString();
    }
}

// "Ready" is the exception to the timed statuses: no clock is advanced here, and previewing() must
// be false as well, so no preview is left running out of sight.
TEST_F(RecordingPanelTest, ReadyHidesTheCapsuleAtOnce)
{
    recorder->setRecording(true);
    settle();
    recorder->setRecording(false);
    recorder->setState(QStringLiteral("Ready"));
    settle();
    EXPECT_FALSE(shown());
    EXPECT_FALSE(panel->previewing());
}

// No recording comes first. The change of status alone is enough to start a preview, here one of
// five seconds.
TEST_F(RecordingPanelTest, AStatusChangeWhileIdleShowsItsPreview)
{
    recorder->setState(QStringLiteral("Copied to clipboard."));
    settle();
    EXPECT_TRUE(shown());
    clock.advance(Seconds(5));
    settle();
    EXPECT_FALSE(shown());
}

TEST_F(RecordingPanelTest, ADictationStartingDuringAPreviewEndsIt)
{
    recorder->setState(QStringLiteral("Inserted into the original field."));
    settle();
    ASSERT_TRUE(panel->previewing());
    recorder->setBusy(true);
    settle();
    EXPECT_FALSE(panel->previewing());
    // The preview of this status would have ended after 2 s. Going 3 s on passes that point, so a
    // leftover timer from the preview would take the capsule away from the running dictation.
    clock.advance(Seconds(3));
    settle();
    EXPECT_TRUE(shown()) << "the dictation keeps it up";
    EXPECT_EQ(frame().size(), QSize(188, 46));
}

TEST_F(RecordingPanelTest, WhereFloatingWindowsWouldTakeTheFocusNeitherEverShows)
{
    panel = std::make_unique<RecordingPanel>(*recorder, &notes, *defaults);
    // Set before settle(), so that no posted refresh of the new panel runs with the default value.
    panel->floatingWindows = FloatingWindows::hidden;
    settle();
    EXPECT_FALSE(panel->launcherVisible());
    recorder->setBusy(true);
    settle();
    EXPECT_FALSE(shown());
    // With no window, frame() would dereference null, so this test must stay with shown() and
    // window().
    EXPECT_EQ(panel->window(), nullptr) << "never made";
    recorder->setBusy(false);
    recorder->setState(QStringLiteral("Inserted into the original field."));
    settle();
    EXPECT_FALSE(shown());
    EXPECT_FALSE(panel->launcherVisible());
}

TEST_F(RecordingPanelTest, ASpeechFailureKeepsTheCapsuleUntilCleared)
{
    recorder->setSpeechFailure(QStringLiteral("Mic sent silence.\nCheck the input."));
    recorder->setState(QStringLiteral("Mic sent silence."));
    settle();
    EXPECT_TRUE(shown());
    EXPECT_EQ(frame().size(), QSize(264, 46));
    // Thirty seconds is well past the longest status preview tested above, 10 s. What holds the
    // capsule up is the failure itself, and clearing it hides the capsule without any further
    // wait.
    clock.advance(Seconds(30));
    settle();
    EXPECT_TRUE(shown());
    recorder->setSpeechFailure(std::nullopt);
    settle();
    EXPECT_FALSE(shown());
}

TEST_F(RecordingPanelTest, TheCopyPromptShowsWhileIdleWithRecoveryText)
{
    recorder->setRecovery(QStringLiteral("the words"), false);
    recorder->setNeedsCopyPopup(true);
    settle();
    // The prompt is not on a timer either: after a minute it is still up, and only dropping the
    // flag hides it.
    clock.advance(Seconds(60));
    settle();
    EXPECT_TRUE(shown());
    EXPECT_EQ(frame().size(), QSize(116, 46));
    recorder->setNeedsCopyPopup(false);
    settle();
    EXPECT_FALSE(shown());
}

TEST_F(RecordingPanelTest, TheCapsuleSitsAtTheChosenEdgeOfThePrimaryScreen)
{
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    defaults->setString(kRecordingPanelPlacementKey, QStringLiteral("left"));
    recorder->setRecording(true);
    settle();
    // The upright capsule keeps a 2 pixel gap to the left edge. In an available area 1080 high
    // starting at 0, its top is (1080 - 188) / 2 = 446.
    EXPECT_EQ(frame(), QRect(visible.left() + 2, visible.top() + (visible.height() - 188) / 2, 46, 188)) << "centred vertically";
    recorder->setRecording(false);
    recorder->setState(QStringLiteral("Ready"));
    defaults->setString(kRecordingPanelPlacementKey, QStringLiteral("bottom"));
    recorder->setRecording(true);
    settle();
    // QRect::bottom() is top + height - 1, hence the + 1 to reach the real edge. For an area 1080
    // high starting at 0 the top is 1079 + 1 - 2 - 46 = 1032, so the capsule covers rows 1032 to
    // 1077 and leaves 2 free.
    EXPECT_EQ(frame(), QRect(visible.left() + (visible.width() - 188) / 2, visible.bottom() + 1 - 2 - 46, 188, 46));
}

// The recorder stays untouched, so the request alone has to bring the capsule up and its own timer
// has to take it down.
TEST_F(RecordingPanelTest, TheMicrophonePreviewLastsFourSeconds)
{
    panel->previewMicrophonePopup();
    settle();
    EXPECT_TRUE(shown());
    clock.advance(Seconds(3.99));
    settle();
    EXPECT_TRUE(shown());
    clock.advance(Seconds(0.01));
    settle();
    EXPECT_FALSE(shown());
}

TEST_F(RecordingPanelTest, TheMicrophonePreviewShowsTheIdleCapsuleNotTheLastResult)
{
    // Reads what the capsule says at this moment. isVisibleTo() leaves out labels that are hidden
    // inside the view, which would otherwise let a text from another state pass for a shown one.
    const auto shownTexts = [this] {
        QStringList texts;
        RecordingPanelView* view = panel->window()->dictationView();
        for (QLabel* label : view->findChildren<QLabel*>()) {
            if (label->isVisibleTo(view))
                texts << label->text();
        }
        return texts.join(QLatin1Char('|'));
    };
    recorder->setState(QStringLiteral("Inserted into the original field."));
    settle();
    ASSERT_TRUE(shown());
    EXPECT_TRUE(shownTexts().contains(QStringLiteral("Pasted"))) << shownTexts().toStdString();
    // Lets the result's own preview run out first, so that the capsule seen next can come only
    // from the microphone preview.
    clock.advance(RecordingPanel::insertedPreview);
    settle();
    ASSERT_FALSE(shown());

    panel->previewMicrophonePopup();
    settle();
    ASSERT_TRUE(shown());
    EXPECT_TRUE(panel->previewingMicrophone());
    // The recorder still holds the "Inserted…" status here. The idle text therefore shows that the
    // preview overrides the status instead of waiting for it to change.
    EXPECT_TRUE(shownTexts().contains(QStringLiteral("Cantomelle"))) << shownTexts().toStdString();
    EXPECT_FALSE(shownTexts().contains(QStringLiteral("Pasted")));

    // A new result ends the preview and shows itself.
    recorder->setState(QStringLiteral("Copied to clipboard."));
    settle();
    EXPECT_FALSE(panel->previewingMicrophone());
    EXPECT_FALSE(shownTexts().contains(QStringLiteral("Cantomelle"))) << shownTexts().toStdString();
}

TEST_F(RecordingPanelTest, ANoteShowsTheNoteLayoutButAnImportDoesNot)
{
    notes.mode = NoteCaptureMode::bothSides;
    notes.set(true);
    settle();
    EXPECT_TRUE(shown());
    EXPECT_EQ(frame().size(), QSize(300, 136));
    // Both halves call notes.set(true). The second differs by a cleared busy and a set
    // importingFile, which is enough to take the capsule away.
    notes.busy = false;
    notes.importingFile = true;
    notes.set(true);
    settle();
    EXPECT_FALSE(shown());
}

TEST_F(RecordingPanelTest, WithoutANoteSessionTheCapsuleFollowsTheRecorderAlone)
{
    // The note session is a pointer and may be null. Asking for a personal note must then do
    // nothing, while the recorder goes on driving the capsule.
    panel = std::make_unique<RecordingPanel>(*recorder, nullptr, *defaults);
    settle();
    EXPECT_FALSE(shown());
    panel->performEdgeAction(EdgeAction::personalNote);
    settle();
    EXPECT_FALSE(shown());
    recorder->setRecording(true);
    settle();
    EXPECT_TRUE(shown());
}

// Two separate conditions refuse an action: a busy recorder, and a note session in which sources
// are being chosen. In both cases the refusal has to come before the workspace is presented, so
// the counter stays at 0 and no request is left behind.
TEST_F(RecordingPanelTest, ActionsAreRefusedWhileBusyOrChoosingSources)
{
    recorder->setBusy(true);
    panel->performEdgeAction(EdgeAction::notes);
    panel->performEdgeAction(EdgeAction::personalNote);
    recorder->setBusy(false);
    notes.choosing = true;
    panel->performEdgeAction(EdgeAction::scratchpad);
    panel->performEdgeAction(EdgeAction::both);
    EXPECT_EQ(workspacePresented, 0);
    EXPECT_TRUE(notes.starts.empty());
    EXPECT_FALSE(panel->navigationRequest());
}

TEST_F(RecordingPanelTest, APendingReviewOpensTheNotesPageInsteadOfANewNote)
{
    notes.pendingReview = true;
    // The action asked for is a personal note, but the request carries notes: the pending review
    // diverts it, and the note session is never asked to start.
    panel->performEdgeAction(EdgeAction::personalNote);
    EXPECT_TRUE(notes.starts.empty());
    ASSERT_TRUE(panel->navigationRequest());
    EXPECT_EQ(panel->navigationRequest()->action, EdgeAction::notes);
    EXPECT_EQ(panel->navigationRequest()->windowNumber, 42);
}

TEST_F(RecordingPanelTest, ANoteStartedHereEndsOnTheNotesPage)
{
    // The panel has to remember that this note was started through it. Starting leaves no request;
    // the request appears once the note ends, and the workspace is presented once over the whole
    // course.
    panel->performEdgeAction(EdgeAction::both);
    ASSERT_EQ(notes.starts, std::vector { NoteCaptureMode::bothSides });
    settle();
    EXPECT_FALSE(panel->navigationRequest());
    notes.set(false);
    settle();
    ASSERT_TRUE(panel->navigationRequest());
    EXPECT_EQ(panel->navigationRequest()->action, EdgeAction::notes);
    EXPECT_EQ(workspacePresented, 1);

    // Without this the first request would still be there and the last check could not tell it
    // from a new one. The second note begins through the session itself, not through
    // performEdgeAction(), so its end must not navigate.
    panel->clearNavigationRequest();
    notes.set(true);
    settle();
    notes.set(false);
    settle();
    EXPECT_FALSE(panel->navigationRequest()) << "a note started elsewhere";
}

TEST_F(RecordingPanelTest, EveryNavigationRequestIsNew)
{
    panel->performEdgeAction(EdgeAction::scratchpad);
    // A copy, because the next action replaces the request. The same action twice gives equal
    // contents, so the id is the only thing here that tells a repeated request from the one
    // before.
    const QUuid first = panel->navigationRequest()->id;
    panel->performEdgeAction(EdgeAction::scratchpad);
    EXPECT_NE(panel->navigationRequest()->id, first);
    EXPECT_EQ(panel->navigationRequest()->action, EdgeAction::scratchpad);
}

} // namespace
} // namespace cantomelle::test

namespace cantomelle::test {
namespace {

// Adds the settings controls to the panel fixture. They share its defaults and panel, so a click
// can be followed through to the stored value or the capsule's frame.
class RecordingControlsTest : public RecordingPanelTest {
protected:
    std::unique_ptr<RecordingControls> make()
    {
        // The controls receive a factory instead of a finished sounds object. Counting its calls
        // lets a test tell one shared object from a new one for each preview.
        return std::make_unique<RecordingControls>(*defaults, *panel, [this] {
            ++soundsMade;
            return std::make_unique<RecordingSounds>(*defaults, soundOutput, haptics, QString());
        });
    }
    // Finds the first child of type W by its text or its accessible name, or returns null. Both
    // are compared because Qt needs a doubled ampersand to show one: "Start & stop sounds" matches
    // by accessible name only, as the text holds "&&".
    template <class W> W* titled(QWidget& root, const QString& title)
    {
        for (W* widget : root.findChildren<W*>()) {
            if (widget->text() == title || widget->accessibleName() == title)
                return widget;
        }
        return nullptr;
    }
    int soundsMade = 0;
};

TEST_F(RecordingControlsTest, ChangingThePositionStoresItAndPreviewsTheCapsuleThere)
{
    auto controls = make();
    auto* position = controls->findChild<QComboBox*>();
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->count(), 3);
    EXPECT_EQ(position->itemText(0), QStringLiteral("Bottom center"));
    EXPECT_EQ(position->itemText(1), QStringLiteral("Bottom right"));
    EXPECT_EQ(position->itemText(2), QStringLiteral("Left side"));
    EXPECT_EQ(position->currentIndex(), 0);
    // Index 2 is "Left side", so the order of the entries is tied to the values stored. The choice
    // does two things at once: it writes "left" and starts the microphone preview, which already
    // stands upright at 46 by 188.
    position->setCurrentIndex(2);
    settle();
    EXPECT_EQ(defaults->string(kRecordingPanelPlacementKey).value, QStringLiteral("left"));
    EXPECT_TRUE(shown());
    EXPECT_EQ(frame().size(), QSize(46, 188));
    clock.advance(RecordingPanel::microphonePreview);
    settle();
    EXPECT_FALSE(shown());
}

TEST_F(RecordingControlsTest, TogglesStoreTheirSettingsAndPreviewsIgnoreThem)
{
    // Stored before the controls are built, so the box has to take its first state from the
    // settings.
    defaults->setBoolean(kRecordingSoundsKey, false);
    auto controls = make();
    auto* sounds = titled<QCheckBox>(*controls, QStringLiteral("Start & stop sounds"));
    ASSERT_NE(sounds, nullptr);
    EXPECT_EQ(sounds->text(), QStringLiteral("Start && stop sounds")) << "the ampersand is shown, not a mnemonic";
    EXPECT_FALSE(sounds->isChecked());
    EXPECT_EQ(titled<QCheckBox>(*controls, QStringLiteral("Trackpad haptics")), nullptr) << "nothing here to feel";
    // A click toggles, so a stored false also shows that the box was checked before.
    titled<QCheckBox>(*controls, QStringLiteral("Show edge control when idle"))->click();
    EXPECT_EQ(defaults->boolean(kEdgeLauncherEnabledKey).value, false);

    titled<QPushButton>(*controls, QStringLiteral("Preview start sound"))->click();
    titled<QPushButton>(*controls, QStringLiteral("Preview stop sound"))->click();
    // Two previews, one factory call: the sounds object is kept and used again.
    EXPECT_EQ(soundsMade, 1);
    EXPECT_EQ(cues(), (std::vector { RecordingCue::start, RecordingCue::stop })) << "played although the setting is off";
    EXPECT_TRUE(haptics.performed.empty());
}

} // namespace
} // namespace cantomelle::test
