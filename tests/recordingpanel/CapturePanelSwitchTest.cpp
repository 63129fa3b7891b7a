/*
 * Drives a note session through start, recording, cancel and import, and checks after each step
 * whether the panel shows the note control or the dictation view. The event loop is run before
 * most checks, so that queued changes have been handled.
 */
#include "../notecapture/NoteSessionFixture.h"

#include "notecapture/views/NoteFloatingControl.h"
#include "recordingpanel/CapturePanelSwitch.h"
#include "support/Warnings.h"

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

class CapturePanelSwitchTest : public test::NoteSessionTest {
protected:
    // The offscreen platform cannot pass size hints on to a window.
    test::ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
};

TEST_F(CapturePanelSwitchTest, thePanelShowsTheNoteControlOnlyForABusyLiveNote)
{
    auto* dictation = new QWidget;
    CapturePanelSwitch panel(session(), dictation, nullptr);
    EXPECT_FALSE(panel.showingNoteControl());

    ASSERT_TRUE(session().start(NoteCaptureMode::voice));
    test::runUntilIdle();
    EXPECT_TRUE(panel.showingNoteControl());
    driver().finishStart();
    test::runUntilIdle();
    recordWords();
    EXPECT_TRUE(panel.showingNoteControl());
    // Holding the stop keeps the cancelled note busy, so the state between cancel() and the end of
    // the stop can be observed.
    driver().holdStop = true;
    session().cancel();
    test::runUntilIdle();
    EXPECT_TRUE(panel.showingNoteControl());
    driver().releaseStop();
    test::runUntilIdle();
    // Cancelling after words were recorded ends in review, where the note is no longer live and
    // the control goes away.
    ASSERT_EQ(session().phase(), NoteSession::Phase::review);
    EXPECT_FALSE(panel.showingNoteControl());

    session().discard();
    test::runUntilIdle();
    // An import is also work of the session, but it must not bring up the control.
    startImport();
    EXPECT_TRUE(session().importing());
    EXPECT_FALSE(panel.showingNoteControl());
    EXPECT_EQ(&panel.dictationView(), dictation);
}

} // namespace
} // namespace cantomelle
