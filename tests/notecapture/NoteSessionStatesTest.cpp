/*
 * Runs a table of triggers through one parameterised test, each checked for the phase, message,
 * draft and recovery file it must leave. Every act starts from the idle session of the fixture and
 * drives it through the session, the scripted driver or the clock. Acts build on each other: a
 * longer one calls a shorter one and adds a step. The test itself runs the loop after the act, so
 * an act runs it only where a later step needs the earlier ones settled.
 */
#include "NoteSessionFixture.h"

#include "notecapture/NoteCaptureFailure.h"
#include "notecapture/NoteImportFailure.h"
#include "support/Warnings.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

using Phase = NoteSession::Phase;
using T = NoteSessionTest;

// One row of the table. The act is a plain function pointer, so it can capture nothing and reaches
// the fixture through its argument; draft and fileOnDisk are what must hold once the loop is idle.
struct StateCase {
    const char* name;
    void (*act)(T&);
    Phase phase;
    const char* message;
    bool draft;
    bool fileOnDisk;
    // A failure sentence the act makes the session log.
    const char* logged = nullptr;
};

class NoteSessionStates : public NoteSessionTest, public ::testing::WithParamInterface<StateCase> { };

TEST_P(NoteSessionStates, TriggerLeadsToItsPhaseMessageDraftAndFile)
{
    const StateCase& c = GetParam();
    // The watcher has to exist before the act, or the warning would pass unseen. It stays empty
    // for rows that expect no warning.
    std::optional<ExpectWarning> logged;
    if (c.logged)
        logged.emplace(QString::fromUtf8(c.logged));

    c.act(*this);
    runUntilIdle();

    EXPECT_EQ(session().phase(), c.phase);
    EXPECT_EQ(session().message(), QString::fromUtf8(c.message));
    EXPECT_EQ(session().draft().has_value(), c.draft);
    EXPECT_EQ(fileOnDisk(), c.fileOnDisk);
    if (logged) {
        EXPECT_EQ(logged->seen(), 1);
    }
}

void startLive(T& t) { ASSERT_TRUE(t.session().start(NoteCaptureMode::voice)); }
// The refusal must come from start() itself, at once and with no draft made.
void startBlocked(T& t)
{
    t.canStart = false;
    EXPECT_FALSE(t.session().start(NoteCaptureMode::voice));
}
// The loop has to run before the driver is used, because the start goes on after start() has
// returned.
void statusWhilePreparing(T& t)
{
    startLive(t);
    runUntilIdle();
    t.driver().status(QStringLiteral("Listening to My voice"));
}
// The driver's last status stays as the message when the phase turns to recording.
void driverStarted(T& t)
{
    statusWhilePreparing(t);
    t.driver().finishStart();
}
// Cancelled thrown by the driver counts as a cancel and not as a failure: the row expects the
// cancel sentence and names no warning.
void startCancelledByDriver(T& t)
{
    startLive(t);
    runUntilIdle();
    t.driver().failStart(std::make_exception_ptr(Cancelled {}));
}
// With no text received there is nothing to review, so the failure ends in idle and only its
// sentence and warning remain.
void startFails(T& t)
{
    startLive(t);
    runUntilIdle();
    t.driver().failStart(noteFailure(NoteCaptureFailure::noInput));
}
// The driver neither reports nor finishes its start, so 45 seconds on the manual clock use up the
// time allowed for preparing.
void prepareTimesOut(T& t)
{
    startLive(t);
    runUntilIdle();
    t.manualClock().advance(Seconds(45));
}
void cancelWhilePreparing(T& t)
{
    startLive(t);
    runUntilIdle();
    t.session().cancel();
}
// The words received before the device was lost turn the end into a review with a recovery file,
// still under the sentence of the failure.
void failureWhileRecording(T& t)
{
    t.startRecording();
    t.recordWords();
    t.driver().fail(noteFailure(NoteCaptureFailure::deviceLost));
}
void stopWithText(T& t)
{
    t.startRecording();
    t.recordWords();
    t.session().cancel();
}
// The counterpart of stopWithText: the same steps without words end in idle, with a hint to check
// the microphone.
void stopWithoutText(T& t)
{
    t.startRecording();
    t.session().cancel();
}
// The stop must be held before the cancel asks for it. After 15 seconds the session says it is
// still stopping but stays in that phase, so a new recording remains blocked.
void stopStillRunning(T& t)
{
    t.startRecording();
    t.driver().holdStop = true;
    t.session().cancel();
    runUntilIdle();
    t.manualClock().advance(Seconds(15));
}
// Two failures are queued because the session tries a second stop when the first one fails. When
// both fail, it stays in stopping with the text kept on disk.
void bothStopsFail(T& t)
{
    t.startRecording();
    t.recordWords();
    t.driver().stopFailures = { std::make_exception_ptr(std::runtime_error("first")),
        std::make_exception_ptr(std::runtime_error("second")) };
    t.session().cancel();
}
// Stop is ignored until a stop has failed, hence the loop run before it. Both queued failures are
// used up by then, so this third attempt succeeds.
void stopRetried(T& t)
{
    bothStopsFail(t);
    runUntilIdle();
    t.session().stop();
}
void saved(T& t)
{
    t.reviewNote();
    t.session().save();
}
// The failure is switched on only after the note is in review. Draft and recovery file must both
// outlive the failed save.
void saveFails(T& t)
{
    t.reviewNote();
    t.libraryFails = true;
    t.session().save();
}
void discarded(T& t)
{
    t.reviewNote();
    t.session().discard();
}
void importStarted(T& t) { t.startImport(); }
// The refusal changes the message but leaves the waiting note and its file alone.
void importWithNoteWaiting(T& t)
{
    t.reviewNote();
    EXPECT_FALSE(t.session().importRecording(QStringLiteral("/recordings/a.wav")));
}
void importStatus(T& t)
{
    t.startImport();
    t.driver().status(QStringLiteral("Transcribing 0:00 of 4:00"));
}
// An import has no recording phase: when the driver's start finishes, the file has been read and
// the note goes straight to review.
void importTranscribed(T& t)
{
    t.startImport();
    t.driver().result(NoteSource::microphone, 0, 2, QStringLiteral("go forward ten meters"));
    t.driver().finishStart();
}
// The reading of 42 seconds appears as 0:42 in the expected sentence, which calls the recording
// silent and not merely without speech.
void importWithoutWords(T& t)
{
    t.startImport();
    t.driver().reading = NoteImportReading { 42, 0.001f, 42 };
    t.driver().finishStart();
}
// Unlike a live note, a cancelled import drops the words it had received and leaves neither draft
// nor file.
void importCancelled(T& t)
{
    t.startImport();
    t.driver().result(NoteSource::microphone, 0, 2, QStringLiteral("go forward"));
    t.session().cancel();
}
void importFails(T& t)
{
    t.startImport();
    t.driver().failStart(std::make_exception_ptr(NoteImportError(NoteImportFailure::unreadableFile)));
}
// The status after 179 seconds starts the wait anew, so the import lives past 180 seconds in all
// and ends only after a further 180 without a sign.
void importSilentTooLong(T& t)
{
    t.startImport();
    t.manualClock().advance(Seconds(179));
    t.driver().status(QStringLiteral("Analysing the audio…"));
    runUntilIdle();
    t.manualClock().advance(Seconds(180));
}
// The draft is stored with its meeting audio flag set, from which the new session takes the
// both-sides mode. SetUp has already made a session, so makeSession here plays the next launch.
void recoverWithFile(T& t)
{
    SavedNote note;
    note.id = QUuid::createUuid();
    note.title = QStringLiteral("Meeting note");
    note.body = QStringLiteral("You: hello");
    NoteDraftStore(t.recoveryFile()).save(note, true);
    t.makeSession();
    EXPECT_EQ(t.session().mode(), NoteCaptureMode::bothSides);
}
void recoverWithoutFile(T& t) { t.makeSession(); }
// JSON cut off in the middle can't be loaded. The session then has no draft, yet the file must
// stay on disk.
void recoverUnreadable(T& t)
{
    t.plant("{\"note\":");
    t.makeSession();
    EXPECT_TRUE(t.session().recoveryUnreadable());
}

// The names become parts of the test names, so each must be unique and made of letters and digits.
// A draft without a file is normal at the start, because nothing is written before there is text
// or an own note to keep. Rows that leave out the last field expect no warning in particular.
INSTANTIATE_TEST_SUITE_P(Table, NoteSessionStates,
    ::testing::Values(StateCase { "start", startLive, Phase::preparing, "Preparing…", true, false },
        StateCase { "startDuringDictation", startBlocked, Phase::idle,
            "Finish the current dictation before recording a note.", false, false },
        StateCase { "statusWhilePreparing", statusWhilePreparing, Phase::preparing, "Listening to My voice", true, false },
        StateCase { "driverStarted", driverStarted, Phase::recording, "Listening to My voice", true, false },
        StateCase { "startCancelled", startCancelledByDriver, Phase::idle, "Recording cancelled", false, false },
        StateCase { "startFails", startFails, Phase::idle,
            "No microphone audio arrived. Check the selected input and try again.", false, false,
            "Note stopped category=capture code=5" },
        StateCase { "prepareTimesOut", prepareTimesOut, Phase::idle,
            "Preparation timed out. Recording stopped; received text is kept.", false, false },
        StateCase { "cancelWhilePreparing", cancelWhilePreparing, Phase::idle, "Recording cancelled", false, false },
        StateCase { "failureWhileRecording", failureWhileRecording, Phase::review,
            "The selected microphone is unavailable. Choose a connected microphone and try again.", true, true,
            "Note stopped category=capture code=7" },
        StateCase { "stopWithText", stopWithText, Phase::review, "Transcript ready · audio was not saved", true, true },
        StateCase { "stopWithoutText", stopWithoutText, Phase::idle,
            "No speech was received. Check the microphone and try again.", false, false },
        StateCase { "stopStillRunning", stopStillRunning, Phase::stopping,
            "Still stopping. Keep Cantomelle open; a new recording is blocked until this finishes.", true, false },
        StateCase { "bothStopsFail", bothStopsFail, Phase::stopping,
            "Stopping could not be confirmed. Retry Stop before starting another recording.", true, true },
        StateCase { "stopRetried", stopRetried, Phase::review, "Recording stopped. Review the received text.", true,
            true },
        StateCase { "saved", saved, Phase::idle, "Note saved on this computer", false, false },
        StateCase { "saveFails", saveFails, Phase::review,
            "Couldn’t finish saving. Your transcript is still here; try Save again.", true, true },
        StateCase { "discarded", discarded, Phase::idle, "Recorded draft discarded", false, false },
        StateCase { "importStarted", importStarted, Phase::preparing, "Opening the recording…", true, false },
        StateCase { "importWithNoteWaiting", importWithNoteWaiting, Phase::review,
            "Save or discard the note waiting here, then import again.", true, true },
        StateCase { "importStatus", importStatus, Phase::preparing, "Transcribing 0:00 of 4:00", true, false },
        StateCase { "importTranscribed", importTranscribed, Phase::review,
            "Transcript ready · review, then save. Your recording file was not changed.", true, true },
        StateCase { "importWithoutWords", importWithoutWords, Phase::idle,
            "That recording is silent (0:42 long). Play it to check it has sound, then import it again.", false,
            false },
        StateCase { "importCancelled", importCancelled, Phase::idle, "Import cancelled", false, false },
        StateCase { "importFails", importFails, Phase::idle,
            "Cantomelle can’t open that file as a recording. Choose an audio or video file.", false, false,
            "Note stopped category=import code=0" },
        StateCase { "importSilentTooLong", importSilentTooLong, Phase::idle,
            "The import stopped answering. Try importing it again.", false, false },
        StateCase { "recoverWithFile", recoverWithFile, Phase::review, "Recovered transcript · review before saving",
            true, true },
        StateCase { "recoverWithoutFile", recoverWithoutFile, Phase::idle, "Ready to record a note", false, false },
        StateCase { "recoverUnreadable", recoverUnreadable, Phase::idle,
            "A recorded note could not be opened. Its recovery file has not been changed.", false, true }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
