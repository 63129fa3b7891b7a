/*
 * Checks the widgets that show a running note: the word for each source's state, the rows with
 * their levels, and the small floating control with its stop button. The session runs over a test
 * driver, whose readings, start and stop each test directs. Time moves by the test clock, so
 * refresh intervals are checked exactly. After a step that queues work, runUntilIdle() lets the
 * session and the widgets catch up before anything is read.
 */
#include "NoteSessionFixture.h"

#include "notecapture/views/NoteFloatingControl.h"
#include "notecapture/views/NoteLevelBar.h"
#include "notecapture/views/NoteLiveTimeline.h"
#include "notecapture/views/NoteSourceLevels.h"
#include "notecapture/views/NoteSourceRow.h"
#include "notecapture/views/NoteSourceStatus.h"
#include "support/TextPrinter.h"
#include "support/Warnings.h"
#include "ui/ElidedLabel.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

using test::NoteSessionTest;

struct WordCase {
    bool live;
    float level;
    const char* word;
};

// Names a failing case by its inputs, for example "live 0.015".
void PrintTo(const WordCase& c, std::ostream* out)
{
    *out << (c.live ? "live " : "not live ") << c.level;
}

class NoteSourceWords : public ::testing::TestWithParam<WordCase> {};

TEST_P(NoteSourceWords, aRowSaysInAWordWhatItsSourceDoes)
{
    const WordCase& c = GetParam();
    EXPECT_EQ(noteSourceStatusWord({ QStringLiteral("Microphone"), c.level, c.live }), QString::fromUtf8(c.word));
}

// The boundary belongs to the quiet side: 0.015 is still "Quiet" and 0.0151 is "Audio detected". A
// source that is not live waits for audio whatever its level, even at 0.9.
INSTANTIATE_TEST_SUITE_P(Readings, NoteSourceWords,
    ::testing::Values(WordCase { false, 0.9f, "Waiting for audio" }, WordCase { true, 0.015f, "Quiet" },
        WordCase { true, 0.0151f, "Audio detected" }, WordCase { true, 0.0f, "Quiet" }));

class NoteSourceLevelsTest : public NoteSessionTest {
protected:
    // The offscreen platform cannot pass size hints on to a window.
    test::ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };

    // The view is shown and the loop drained before it is returned, so its first reading has been
    // taken. The argument is fixed for this view, while reduce is read whenever the view asks.
    std::unique_ptr<NoteSourceLevels> levels(bool reduced = false)
    {
        auto view = std::make_unique<NoteSourceLevels>(session(), [this, reduced] { return reduced || reduce; });
        view->show();
        test::runUntilIdle();
        return view;
    }

    bool reduce = false;
};

TEST_F(NoteSourceLevelsTest, withoutADriverEveryRowShowsItsNameWaitingAndAnEmptyBar)
{
    // Starting and cancelling leaves the session without a driver, though the view still shows the
    // two rows of that mode.
    session().start(NoteCaptureMode::bothSides);
    test::runUntilIdle();
    session().cancel();
    test::runUntilIdle();
    auto view = levels();
    ASSERT_EQ(session().driver(), nullptr);
    view->refresh();
    ASSERT_EQ(view->rows().size(), 2u);
    EXPECT_EQ(view->rows()[0]->label().text(), QStringLiteral("Microphone"));
    EXPECT_EQ(view->rows()[1]->label().text(), QStringLiteral("App audio"));
    for (NoteSourceRow* row : view->rows()) {
        EXPECT_EQ(row->statusWord().text(), QStringLiteral("Waiting for audio"));
        EXPECT_EQ(row->levelBar().level(), 0.0f);
    }
    // The accessible name is the source's name, then the label and the state. With no reading the
    // label falls back to the source's name, which is why it stands here twice.
    EXPECT_EQ(view->rows()[1]->accessibleName(), QStringLiteral("App audio: App audio, Waiting for audio"));
}

TEST_F(NoteSourceLevelsTest, aVoiceNoteHasOneRowAndBothSidesTwoMicrophoneFirst)
{
    startRecording(NoteCaptureMode::voice);
    auto view = levels();
    ASSERT_EQ(view->rows().size(), 1u);
    EXPECT_EQ(view->rows()[0]->source(), NoteSource::microphone);
    session().cancel();
    test::runUntilIdle();
    startRecording(NoteCaptureMode::bothSides);
    // The same view is used for the second note, and refresh() brings its rows in line with the
    // new mode.
    view->refresh();
    ASSERT_EQ(view->rows().size(), 2u);
    EXPECT_EQ(view->rows()[0]->source(), NoteSource::microphone);
    EXPECT_EQ(view->rows()[1]->source(), NoteSource::meetingApp);
}

TEST_F(NoteSourceLevelsTest, rowsAreReadAgainEveryTwentiethOfASecondOrFifthWithReducedMotion)
{
    startRecording(NoteCaptureMode::bothSides);
    float level = 0.0f;
    // The level is captured by reference, so assigning to the variable changes what the next
    // reading returns.
    driver().readings = [&level](NoteSource source) {
        return NoteSourceReading { source == NoteSource::microphone ? QStringLiteral("USB Microphone")
                                                                    : QStringLiteral("Meeting"),
            level, true };
    };
    for (bool reduced : { false, true }) {
        SCOPED_TRACE(reduced);
        // Back to silence before each view is made, so that its first reading is "Quiet" and the
        // later change can be seen.
        level = 0.0f;
        auto view = levels(reduced);
        EXPECT_TRUE(view->timeline().isRunning());
        level = 0.5f;
        const double step = reduced ? 0.2 : 0.05;
        // Stops a hundredth short of the interval, at 0.04 or 0.19 seconds, where the old reading
        // must still stand. The next 0.01 reaches 0.05 or 0.2 and the new level appears.
        clock.advance(Seconds(step - 0.01));
        test::runUntilIdle();
        EXPECT_EQ(view->rows()[0]->statusWord().text(), QStringLiteral("Quiet"));
        clock.advance(Seconds(0.01));
        test::runUntilIdle();
        EXPECT_EQ(view->rows()[0]->statusWord().text(), QStringLiteral("Audio detected"));
        EXPECT_EQ(view->rows()[0]->label().text(), QStringLiteral("USB Microphone"));
        EXPECT_EQ(view->rows()[0]->levelBar().level(), 0.5f);
        EXPECT_EQ(view->rows()[0]->accessibleName(), QStringLiteral("Microphone: USB Microphone, Audio detected"));
    }
}

TEST_F(NoteSourceLevelsTest, theTimelineRunsOnlyWhileShownAndBusy)
{
    startRecording();
    auto view = levels();
    EXPECT_TRUE(view->timeline().isRunning());
    view->hide();
    // Read without running the loop: hiding and showing must stop and start the timeline at once.
    // Cancelling goes through queued work and needs the loop first.
    EXPECT_FALSE(view->timeline().isRunning());
    view->show();
    EXPECT_TRUE(view->timeline().isRunning());
    session().cancel();
    test::runUntilIdle();
    EXPECT_FALSE(view->timeline().isRunning());
}

class NoteFloatingControlTest : public NoteSessionTest {
protected:
    // The offscreen platform cannot pass size hints on to a window.
    test::ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };

    // Unlike levels(), this does not drain the loop after showing the control.
    std::unique_ptr<NoteFloatingControl> control()
    {
        auto made = std::make_unique<NoteFloatingControl>(session(), nullptr);
        made->show();
        return made;
    }
};

TEST_F(NoteFloatingControlTest, itsSizeFollowsTheModeWithItsMargin)
{
    startRecording(NoteCaptureMode::voice);
    auto voice = control();
    EXPECT_EQ(voice->size(), QSize(300, 100));
    EXPECT_EQ(voice->title().text(), QStringLiteral("My voice"));
    session().cancel();
    test::runUntilIdle();
    startRecording(NoteCaptureMode::bothSides);
    // The control made for the first note follows the session by itself: without a refresh call it
    // grows by 36 pixels, from 100 to 136, for the mode with two sources.
    EXPECT_EQ(voice->size(), QSize(300, 136));
    EXPECT_EQ(voice->title().text(), QStringLiteral("Both sides"));
    EXPECT_EQ(voice->accessibleName(), QStringLiteral("Cantomelle note recording"));
}

TEST_F(NoteFloatingControlTest, itsTitleAndStopFollowThePhase)
{
    // Started directly instead of through startRecording(), so that the note stays in preparation
    // until finishStart() and the button can be seen as "Cancel".
    ASSERT_TRUE(session().start(NoteCaptureMode::voice));
    test::runUntilIdle();
    auto made = control();
    QPushButton& stop = made->stopButton();
    EXPECT_EQ(stop.objectName(), QStringLiteral("note.capture.floating-stop"));
    EXPECT_EQ(made->title().text(), QStringLiteral("Preparing…"));
    EXPECT_EQ(stop.text(), QStringLiteral("Cancel"));
    driver().finishStart();
    test::runUntilIdle();
    EXPECT_EQ(stop.text(), QStringLiteral("Stop"));
    EXPECT_EQ(stop.toolTip(), session().message());

    // Set before the click, so the stop stays pending long enough to see the title change and the
    // button go dead.
    driver().holdStop = true;
    stop.click();
    test::runUntilIdle();
    EXPECT_EQ(made->title().text(), QStringLiteral("Stopping…"));
    EXPECT_FALSE(stop.isEnabled());
    // The held stop is let through and finished before the fixture is taken down.
    driver().releaseStop();
    test::runUntilIdle();
}

TEST_F(NoteFloatingControlTest, afterAFailedStopItsButtonRetriesTheStop)
{
    startRecording();
    // Two failures are queued, and the two clicks together lead to three stops. The first is asked
    // for with true and the later two with false, so a retry does not repeat the first request.
    driver().stopFailures = { std::make_exception_ptr(std::runtime_error("stuck")),
        std::make_exception_ptr(std::runtime_error("stuck")) };
    auto made = control();
    made->stopButton().click();
    test::runUntilIdle();
    EXPECT_EQ(made->stopButton().text(), QStringLiteral("Retry Stop"));
    EXPECT_TRUE(made->stopButton().isEnabled());
    made->stopButton().click();
    test::runUntilIdle();
    EXPECT_EQ(driver().stops, std::vector<bool>({ true, false, false }));
}

} // namespace
} // namespace cantomelle
