/*
 * Follows a note session through longer stories than one trigger: recording, checkpoints, own
 * notes, saving, imports and files shared from outside. Work goes on in coroutines and on workers,
 * so many tests act twice before running the loop, to catch the session between two steps, and run
 * it idle before they look at the result. Memory is read from session().draft() and the disk
 * through a fresh draft store, which shows where the two differ. The second part adds a share
 * inbox and follows an item from its link to its removal.
 */
#include "NoteSessionFixture.h"

#include "notecapture/NoteCaptureFailure.h"
#include "notecapture/NoteImportFailure.h"
#include "support/Warnings.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

using Phase = NoteSession::Phase;

// The title is chosen from the mode, or from the event when one is given. The first note is
// cancelled and the loop run in between, since a start is refused while another note is busy.
TEST_F(NoteSessionTest, StartsTitledByModeOrByTheMeeting)
{
    ASSERT_TRUE(session().start(NoteCaptureMode::bothSides));
    EXPECT_EQ(session().draft()->title, QStringLiteral("Meeting note"));
    EXPECT_EQ(session().heading(), QStringLiteral("Both sides"));
    EXPECT_EQ(drivers.modes(), std::vector { NoteCaptureMode::bothSides });
    session().cancel();
    runUntilIdle();

    NoteEvent event;
    event.title = QStringLiteral("Design review");
    ASSERT_TRUE(session().start(NoteCaptureMode::voice, event));
    EXPECT_EQ(session().draft()->title, QStringLiteral("Design review"));
    EXPECT_EQ(session().draft()->event, event);
    EXPECT_EQ(session().heading(), QStringLiteral("Design review"));
}

TEST_F(NoteSessionTest, RefusesAStartWhileBusyOrWithANoteWaiting)
{
    startRecording();
    EXPECT_FALSE(session().start(NoteCaptureMode::voice));
    EXPECT_EQ(session().message(), QStringLiteral("Listening"));
    session().cancel();
    EXPECT_FALSE(session().start(NoteCaptureMode::voice));
    // The stop has been asked for but the loop hasn't run, so these words still count. Without
    // them the note would end in idle and there would be no review to refuse the next start.
    recordWords();
    runUntilIdle();
    ASSERT_EQ(session().phase(), Phase::review);
    const QString message = session().message();
    EXPECT_FALSE(session().start(NoteCaptureMode::voice));
    EXPECT_EQ(session().message(), message);
    // One driver in all shows that the refused starts never got as far as making one.
    EXPECT_EQ(drivers.count(), 1u);
}

TEST_F(NoteSessionTest, EveryResultIsCheckpointedAndRendersTheBody)
{
    startRecording();
    recordWords(QStringLiteral("first words"));
    // Read back from the file after each result, so a checkpoint written only at the end would
    // fail here.
    EXPECT_EQ(onDisk()->note.body, QStringLiteral("first words"));
    recordWords(QStringLiteral("second words"));

    const NoteDraft draft = *onDisk();
    EXPECT_EQ(draft.note.body, QStringLiteral("first words\n\nsecond words"));
    EXPECT_FALSE(draft.includesMeetingAudio);
    EXPECT_EQ(draft.note, *session().draft());
}

// Text that is only white space must neither change the body nor create a recovery file, which
// would otherwise bring back an empty note at the next launch.
TEST_F(NoteSessionTest, BlankResultsWriteNothing)
{
    startRecording();
    driver().result(NoteSource::microphone, 0, 1, QStringLiteral("  \n"));
    runUntilIdle();
    EXPECT_FALSE(fileOnDisk());
    EXPECT_TRUE(session().draft()->body.isEmpty());
}

TEST_F(NoteSessionTest, ResultsWhileAFinalizingStopRunsStillCount)
{
    startRecording();
    recordWords(QStringLiteral("one"));
    // Holding the stop keeps the session in the middle of it, the moment at which a last result
    // may still come in.
    driver().holdStop = true;
    session().cancel();
    runUntilIdle();
    driver().result(NoteSource::microphone, 1, 2, QStringLiteral("two"));
    runUntilIdle();
    EXPECT_EQ(onDisk()->note.body, QStringLiteral("one\n\ntwo"));
    driver().releaseStop();
    runUntilIdle();
    EXPECT_EQ(session().draft()->body, QStringLiteral("one\n\ntwo"));
    // The one stop was a finalizing one (true), the kind during which results still count.
    EXPECT_EQ(driver().stops, std::vector { true });
}

TEST_F(NoteSessionTest, LateCallbacksAfterEachKindOfStopChangeNothing)
{
    // Not finalizing: cancelled while preparing, then the driver still talks.
    ASSERT_TRUE(session().start(NoteCaptureMode::voice));
    runUntilIdle();
    // Kept by reference because driver() gives the newest one, and reviewNote() below makes
    // another.
    FakeNoteCaptureDriver& cancelled = driver();
    cancelled.holdStop = true;
    session().cancel();
    runUntilIdle();
    cancelled.result(NoteSource::microphone, 0, 1, QStringLiteral("late"));
    cancelled.status(QStringLiteral("late status"));
    cancelled.fail(noteFailure(NoteCaptureFailure::noInput));
    runUntilIdle();
    // The draft is still there while the stop is held, so an accepted late result would show in
    // its body.
    EXPECT_TRUE(session().draft()->body.isEmpty());
    EXPECT_EQ(session().message(), QStringLiteral("Stopping recording…"));
    cancelled.releaseStop();
    runUntilIdle();
    EXPECT_EQ(session().phase(), Phase::idle);

    // Finished: a note in review ignores what its driver sends afterwards.
    reviewNote();
    FakeNoteCaptureDriver& finished = drivers.last();
    // A copy, so that the comparison below would notice a change of the session's own draft.
    const SavedNote reviewed = *session().draft();
    const QString message = session().message();
    finished.result(NoteSource::microphone, 5, 6, QStringLiteral("after the end"));
    finished.fail(noteFailure(NoteCaptureFailure::deviceLost));
    runUntilIdle();
    EXPECT_EQ(*session().draft(), reviewed);
    EXPECT_EQ(session().message(), message);
    EXPECT_EQ(session().phase(), Phase::review);
}

TEST_F(NoteSessionTest, StopThatSucceedsOnlyTheSecondTimeEndsWithTheFirstFailure)
{
    const ExpectWarning logged { QStringLiteral("Note stopped category=capture code=6") };
    startRecording();
    recordWords();
    // One failure only: the finalizing stop (true) throws and the plain stop (false) after it
    // succeeds. The note reaches review, but the message and the warning still tell of the first
    // failure.
    driver().stopFailures = { noteFailure(NoteCaptureFailure::stopped) };
    session().cancel();
    runUntilIdle();

    EXPECT_EQ(driver().stops, (std::vector { true, false }));
    EXPECT_EQ(session().phase(), Phase::review);
    EXPECT_EQ(session().message(), QStringLiteral("Recording stopped. Received text is kept for review."));
    EXPECT_EQ(logged.seen(), 1);
}

// Neither stop() while recording nor a second cancel may reach the driver; the single entry in its
// list of stops proves it.
TEST_F(NoteSessionTest, StopIsIgnoredUnlessAStopFailed)
{
    startRecording();
    session().stop();
    EXPECT_EQ(session().phase(), Phase::recording);
    driver().holdStop = true;
    session().cancel();
    session().cancel();
    session().stop();
    runUntilIdle();
    EXPECT_EQ(driver().stops, std::vector { true });
}

TEST_F(NoteSessionTest, BothSidesNoteNumbersTheOtherSideWhenItStops)
{
    startRecording(NoteCaptureMode::bothSides);
    driver().result(NoteSource::microphone, 0, 1, QStringLiteral("hi all"));
    driver().result(NoteSource::meetingApp, 1, 2, QStringLiteral("hello"));
    driver().result(NoteSource::meetingApp, 2, 3, QStringLiteral("welcome"));
    runUntilIdle();
    // Before there are labels, neighbouring turns of the other side are joined in one paragraph.
    EXPECT_EQ(session().draft()->body, QStringLiteral("You: hi all\n\nOthers: hello welcome"));
    EXPECT_TRUE(onDisk()->includesMeetingAudio);
    // Set before the cancel, because the session asks for speakers while it stops.
    driver().labels = std::vector { 0, 1 };

    session().cancel();
    runUntilIdle();

    // Only the two ranges of the meeting app are asked about, 1 to 2 and 2 to 3; the microphone is
    // known to be You. Labels 0 and 1 answer them in order and become Speaker 1 and Speaker 2,
    // which splits the joined paragraph.
    EXPECT_EQ(driver().speakerQueries, (std::vector<std::vector<NoteCaptureDriving::Range>> { { { 1, 2 }, { 2, 3 } } }));
    const QString body = QStringLiteral("You: hi all\n\nSpeaker 1: hello\n\nSpeaker 2: welcome");
    EXPECT_EQ(session().draft()->body, body);
    EXPECT_EQ(onDisk()->note.body, body);
}

TEST_F(NoteSessionTest, BothSidesNoteWithoutSpeakerLabelsKeepsItsBody)
{
    startRecording(NoteCaptureMode::bothSides);
    driver().result(NoteSource::meetingApp, 1, 2, QStringLiteral("hello"));
    runUntilIdle();
    // Watches from after the last checkpoint: without labels the text stays as it is, so stopping
    // must not write the file again.
    const FileReplacementWatch watch(recoveryFile());
    session().cancel();
    runUntilIdle();
    EXPECT_EQ(session().draft()->body, QStringLiteral("Others: hello"));
    EXPECT_FALSE(watch.replaced());
}

TEST_F(NoteSessionTest, RefusedResultIsDroppedAndTheNoteGoesOn)
{
    const ExpectWarning refused { QStringLiteral("Note result refused reason=overlappingFinalResult source=microphone") };
    startRecording();
    recordWords(QStringLiteral("first"));
    // The first words took 0 to 1, so 0.5 to 1.5 overlaps them and is refused with a warning. The
    // next result, 2 to 3, overlaps nothing and is kept.
    driver().result(NoteSource::microphone, 0.5, 1.5, QStringLiteral("contradicting"));
    driver().result(NoteSource::microphone, 2, 3, QStringLiteral("third"));
    runUntilIdle();

    EXPECT_EQ(refused.seen(), 1);
    EXPECT_EQ(session().phase(), Phase::recording);
    EXPECT_EQ(onDisk()->note.body, QStringLiteral("first\n\nthird"));
}

TEST_F(NoteSessionTest, CheckpointThatCannotBeWrittenStopsTheNoteAndKeepsTheText)
{
    const ExpectWarning logged { QStringLiteral("Note stopped category=other code=0") };
    startRecording();
    {
        // Sixteen bytes are too few for a draft, so the write fails as on a full disk.
        // recordWords() runs the loop, so the write is tried while the limit still holds.
        const FileSizeLimit diskFull(16);
        recordWords();
    }

    const QString sentence
        = QStringLiteral("The latest text could not be saved to recovery. Keep Cantomelle open and save or copy this transcript.");
    EXPECT_EQ(session().phase(), Phase::review);
    EXPECT_EQ(session().message(), sentence);
    EXPECT_EQ(session().draft()->body, QStringLiteral("hello there"));
    // After a failed checkpoint the driver is stopped without finalizing (false), since further
    // results could not be kept on disk either.
    EXPECT_EQ(driver().stops, std::vector { false });
    EXPECT_EQ(logged.seen(), 1);
}

// Checkpoints are written on a worker, the newest in place of those still waiting: a failed
// one still stops the note before any later result is taken in as if it were saved.
TEST_F(NoteSessionTest, AFailedCheckpointStopsTheNoteBeforeALaterResultCounts)
{
    const ExpectWarning logged { QStringLiteral("Note stopped category=other code=0") };
    startRecording();
    recordWords(QStringLiteral("first"));
    {
        const FileSizeLimit diskFull(16);
        recordWords(QStringLiteral("second"));
    }
    FakeNoteCaptureDriver& stopped = driver();
    // Its time of 2 to 3 follows the second result without overlap, so it can only be dropped
    // because the note has already stopped.
    stopped.result(NoteSource::microphone, 2, 3, QStringLiteral("third"));
    runUntilIdle();

    EXPECT_EQ(session().phase(), Phase::review);
    EXPECT_EQ(session().message(), QStringLiteral("The latest text could not be saved to recovery. Keep Cantomelle "
                                                  "open and save or copy this transcript."));
    // Memory holds the second result although its write failed; the disk, checked next, still has
    // the last good checkpoint with the first alone.
    EXPECT_EQ(session().draft()->body, QStringLiteral("first\n\nsecond"));
    EXPECT_EQ(onDisk()->note.body, QStringLiteral("first")) << "the sentence owns up to the stale file";
    EXPECT_EQ(stopped.stops, std::vector { false });
}

// One write of the own notes in place of a result's that was still waiting carries the
// result's failure too.
TEST_F(NoteSessionTest, OwnNotesWrittenInPlaceOfAResultKeepItsFailure)
{
    const ExpectWarning logged { QStringLiteral("Note stopped category=other code=0") };
    startRecording();
    {
        const FileSizeLimit diskFull(16);
        driver().result(NoteSource::microphone, 0, 1, QStringLiteral("hello there"));
        // The loop doesn't run between the result and the own note, so the result's write is still
        // waiting when the newer one takes its place.
        session().setThoughts(QStringLiteral("mine"));
        runUntilIdle();
    }
    EXPECT_EQ(session().phase(), Phase::review);
    EXPECT_EQ(session().message(), QStringLiteral("The latest text could not be saved to recovery. Keep Cantomelle "
                                                  "open and save or copy this transcript."));
    // One failed write has two effects: the note stops because of the result, and the own notes
    // are marked as unsaved.
    EXPECT_TRUE(session().thoughtsUnsaved());
    EXPECT_EQ(driver().stops, std::vector { false });
    EXPECT_EQ(logged.seen(), 1);
}

TEST_F(NoteSessionTest, OwnNotesAreWrittenAtOnceAndOnlyWhenChanged)
{
    ASSERT_TRUE(session().start(NoteCaptureMode::voice));
    runUntilIdle();
    session().setThoughts(QStringLiteral("ask about the budget"));
    runUntilIdle();
    EXPECT_EQ(onDisk()->note.thoughts, QStringLiteral("ask about the budget"));
    EXPECT_FALSE(session().thoughtsUnsaved());

    // Created after the first write has settled, so only a write caused by setting the same text
    // again would be seen.
    const FileReplacementWatch watch(recoveryFile());
    session().setThoughts(QStringLiteral("ask about the budget"));
    runUntilIdle();
    EXPECT_FALSE(watch.replaced());
}

// A failed write of own notes alone is milder than that of a result: it is flagged through
// thoughtsUnsaved() and the note goes on, here still preparing.
TEST_F(NoteSessionTest, OwnNotesThatCannotBeWrittenStayInMemory)
{
    ASSERT_TRUE(session().start(NoteCaptureMode::voice));
    {
        const FileSizeLimit diskFull(16);
        session().setThoughts(QStringLiteral("mine"));
        runUntilIdle();
    }
    EXPECT_TRUE(session().thoughtsUnsaved());
    EXPECT_EQ(session().draft()->thoughts, QStringLiteral("mine"));
    EXPECT_EQ(session().phase(), Phase::preparing);
}

// Without words a cancel normally ends in idle. The own note alone is enough to keep the draft for
// review, under the usual cancel sentence.
TEST_F(NoteSessionTest, OwnNotesAloneKeepACancelledNoteForReview)
{
    ASSERT_TRUE(session().start(NoteCaptureMode::voice));
    session().setThoughts(QStringLiteral("mine"));
    session().cancel();
    runUntilIdle();
    EXPECT_EQ(session().phase(), Phase::review);
    EXPECT_EQ(session().message(), QStringLiteral("Recording cancelled"));
}

TEST_F(NoteSessionTest, ClearedOwnNotesLeaveNoRecoveryFileBehind)
{
    ASSERT_TRUE(session().start(NoteCaptureMode::voice));
    session().setThoughts(QStringLiteral("mine"));
    session().setThoughts(QString());
    runUntilIdle();
    // Clearing the text doesn't remove the file by itself. It goes when the note ends with nothing
    // in it.
    ASSERT_TRUE(fileOnDisk());
    session().cancel();
    runUntilIdle();
    EXPECT_EQ(session().phase(), Phase::idle);
    EXPECT_FALSE(fileOnDisk());
}

TEST_F(NoteSessionTest, SavedNoteReachesTheLibraryOnceAndAgainAfterAFailure)
{
    reviewNote();
    libraryFails = true;
    session().save();
    runUntilIdle();
    EXPECT_TRUE(library.empty());
    libraryFails = false;
    // Copied before the second save, because the draft is gone once a save succeeds.
    const SavedNote reviewed = *session().draft();
    session().save();
    runUntilIdle();
    ASSERT_EQ(library.size(), 1u);
    EXPECT_EQ(library.front(), reviewed);
    EXPECT_FALSE(session().fromImport());
}

// Typing is never refused, also while the note is being saved: what was typed meanwhile stays
// with a note whose save failed, on disk too, and reaches the library with one that was saved.
TEST_F(NoteSessionTest, OwnNotesTypedWhileTheNoteIsSavedAreKept)
{
    reviewNote();
    libraryFails = true;
    session().save();
    // Typed before the loop runs, so the save has been asked for but not ended. The text must show
    // in the draft at once and outlive the failure.
    session().setThoughts(QStringLiteral("Buy milk"));
    EXPECT_EQ(session().draft()->thoughts, QStringLiteral("Buy milk"));
    runUntilIdle();
    EXPECT_EQ(session().phase(), Phase::review);
    EXPECT_EQ(session().draft()->thoughts, QStringLiteral("Buy milk"));
    EXPECT_EQ(onDisk()->note.thoughts, QStringLiteral("Buy milk"));

    libraryFails = false;
    session().save();
    session().setThoughts(QStringLiteral("Buy milk and eggs"));
    runUntilIdle();
    ASSERT_FALSE(library.empty());
    // Looks at the last note the library was given, which must carry the text typed after save()
    // was called.
    EXPECT_EQ(library.back().thoughts, QStringLiteral("Buy milk and eggs"));
    EXPECT_EQ(session().phase(), Phase::idle);
    EXPECT_FALSE(fileOnDisk());
}

// Save and discard apply only to a note in review. While recording both must be without effect, or
// a live note could be lost.
TEST_F(NoteSessionTest, NothingToSaveOrDiscardWhileBusy)
{
    startRecording();
    session().save();
    session().discard();
    runUntilIdle();
    EXPECT_EQ(session().phase(), Phase::recording);
    EXPECT_TRUE(library.empty());
}

TEST_F(NoteSessionTest, RemovalThatFailsKeepsTheNoteInReview)
{
    reviewNote();
    ASSERT_TRUE(QFile::remove(recoveryFile()));
    // A folder with something inside now stands where the recovery file was, so removing it as a
    // file fails. Saving runs into the same obstacle, and in both cases the note must stay in
    // review.
    ASSERT_TRUE(QDir().mkpath(recoveryFile() + QStringLiteral("/in-the-way")));
    session().discard();
    runUntilIdle();
    EXPECT_EQ(session().phase(), Phase::review);
    EXPECT_EQ(session().message(), QStringLiteral("Couldn’t discard the recovery file. Your transcript is still here."));
    session().save();
    runUntilIdle();
    EXPECT_EQ(session().phase(), Phase::review);
    EXPECT_EQ(session().message(), QStringLiteral("Couldn’t finish saving. Your transcript is still here; try Save again."));
}

TEST_F(NoteSessionTest, UnreadableRecoveryFileBlocksEverythingThatCouldReplaceIt)
{
    // Valid JSON, but without the note itself, so it is as unreadable as broken text.
    const QByteArray unreadable = "{\"includesMeetingAudio\":true}";
    plant(unreadable);
    makeSession();
    ASSERT_TRUE(session().recoveryUnreadable());

    EXPECT_FALSE(session().start(NoteCaptureMode::voice));
    EXPECT_FALSE(session().importRecording(QStringLiteral("/recordings/a.wav")));
    EXPECT_FALSE(session().canImport());
    session().discard();
    session().setThoughts(QStringLiteral("mine"));
    runUntilIdle();

    // Compared byte by byte: none of the refused calls may have replaced a file that might still
    // be rescued by hand.
    EXPECT_EQ(bytesOnDisk(), unreadable);
    EXPECT_EQ(drivers.count(), 0u);
    EXPECT_EQ(session().message(),
        QStringLiteral("A recorded note could not be opened. Its recovery file has not been changed."));

    // Once the file is gone, reading again lifts the block and a start is possible.
    NoteDraftStore(recoveryFile()).remove();
    session().recoverDraft();
    runUntilIdle();
    EXPECT_FALSE(session().recoveryUnreadable());
    EXPECT_TRUE(session().start(NoteCaptureMode::voice));
}

TEST_F(NoteSessionTest, ImportNeitherAsksNorBlocksDictation)
{
    // This answer blocks a live recording, but an import uses no microphone and must start in
    // spite of it.
    canStart = false;
    startImport();
    EXPECT_EQ(session().phase(), Phase::preparing);
    EXPECT_TRUE(session().importing());
    EXPECT_TRUE(session().fromImport());
    EXPECT_EQ(drivers.files(), std::vector { QStringLiteral("/recordings/Team sync.m4a") });
    EXPECT_EQ(session().draft()->title, QStringLiteral("Team sync"));
}

TEST_F(NoteSessionTest, ImportTitleFallsBackForABlankName)
{
    // The name without its suffix is three spaces, which leaves no title to show.
    startImport(QStringLiteral("/recordings/   .wav"));
    EXPECT_EQ(session().draft()->title, QStringLiteral("Imported recording"));
}

TEST_F(NoteSessionTest, ImportTitleKeepsItsFirst120CharactersWhole)
{
    // The flag is one visible character made of two code points, or four UTF-16 units. After 119
    // letters it is the 120th character, so it must be kept whole although the title is then 123
    // units long, and the three letters after it are cut.
    const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA");
    startImport(QStringLiteral("/recordings/") + QString(119, QLatin1Char('a')) + flag + QStringLiteral("bbb.m4a"));
    EXPECT_EQ(session().draft()->title, QString(119, QLatin1Char('a')) + flag);
}

TEST_F(NoteSessionTest, ImportProgressFollowsTheMeasuredLength)
{
    startImport();
    driver().status(QStringLiteral("Opening…"));
    // Without a measured length there is nothing to divide by, so progress is unknown and not
    // zero.
    EXPECT_EQ(session().importProgress(), std::nullopt);
    driver().seconds = 100;
    driver().status(QStringLiteral("Transcribing"));
    EXPECT_EQ(session().importProgress(), 0.0);
    driver().result(NoteSource::microphone, 10, 25, QStringLiteral("go forward"));
    // The end of the latest result counts, not its start: 25 of 100 seconds is 0.25.
    EXPECT_EQ(session().importProgress(), 0.25);
    // Import results are not checkpointed as they come; the file appears only when the import
    // ends.
    EXPECT_FALSE(fileOnDisk());
    driver().finishStart();
    runUntilIdle();
    EXPECT_EQ(session().importProgress(), std::nullopt);
    EXPECT_FALSE(session().importing());
    EXPECT_EQ(onDisk()->note.body, QStringLiteral("go forward"));
    EXPECT_FALSE(onDisk()->includesMeetingAudio);
}

TEST_F(NoteSessionTest, ImportWithSpeakersIsLabelled)
{
    startImport();
    driver().result(NoteSource::microphone, 0, 1, QStringLiteral("hello"));
    driver().result(NoteSource::microphone, 1, 2, QStringLiteral("hi"));
    // Import results come under the microphone source, yet with labels they are numbered as
    // speakers and not shown as You.
    driver().labels = std::vector { 0, 1 };
    driver().finishStart();
    runUntilIdle();
    EXPECT_EQ(session().draft()->body, QStringLiteral("Speaker 1: hello\n\nSpeaker 2: hi"));
    EXPECT_EQ(driver().stops, std::vector { true });
}

// Own notes typed during an import wait in memory for its end. However it ends, stopped,
// failed or without words, they then go to review with what it transcribed, and to the
// recovery file.
TEST_F(NoteSessionTest, OwnNotesTypedDuringAnImportReachReviewHoweverItEnds)
{
    // One way for an import to end, with what must then be shown. The end function has no captures
    // and works on the fixture it is given.
    struct Case {
        const char* name;
        void (*end)(NoteSessionTest&);
        QString message;
        QString body;
        const char* logged = nullptr;
    };
    const std::vector<Case> cases {
        { "cancelled",
            [](NoteSessionTest& t) {
                t.driver().result(NoteSource::microphone, 0, 1, QStringLiteral("words"));
                t.session().cancel();
            },
            QStringLiteral("Import cancelled"), QStringLiteral("words") },
        { "failed",
            [](NoteSessionTest& t) {
                t.driver().result(NoteSource::microphone, 0, 1, QStringLiteral("words"));
                t.driver().failStart(std::make_exception_ptr(NoteImportError(NoteImportFailure::unreadableFile)));
            },
            QStringLiteral("Cantomelle can’t open that file as a recording. Choose an audio or video file."),
            QStringLiteral("words"), "Note stopped category=import code=0" },
        { "without words", [](NoteSessionTest& t) { t.driver().finishStart(); },
            QStringLiteral("No speech was found in that recording."), QString() },
    };
    for (const Case& c : cases) {
        // Made anew in every round, so a warning is counted only for the case that expects it.
        std::optional<ExpectWarning> logged;
        if (c.logged)
            logged.emplace(QString::fromUtf8(c.logged));
        startImport();
        session().setThoughts(QStringLiteral("mine"));
        runUntilIdle();
        // While the import runs the own note is in memory only. It must reach the file after the
        // end, whichever way that comes.
        EXPECT_FALSE(fileOnDisk()) << c.name;
        c.end(*this);
        runUntilIdle();

        EXPECT_EQ(session().phase(), Phase::review) << c.name;
        EXPECT_EQ(session().message(), c.message) << c.name;
        ASSERT_TRUE(session().draft()) << c.name;
        EXPECT_EQ(session().draft()->thoughts, QStringLiteral("mine")) << c.name;
        EXPECT_EQ(session().draft()->body, c.body) << c.name;
        ASSERT_TRUE(fileOnDisk()) << c.name;
        EXPECT_EQ(onDisk()->note.thoughts, QStringLiteral("mine")) << c.name;
        if (logged) {
            EXPECT_EQ(logged->seen(), 1) << c.name;
        }
        // Clears the draft and its file, as the next round's import would be refused while a note
        // waits.
        session().discard();
        runUntilIdle();
    }
}

TEST_F(NoteSessionTest, StatusesKeepTheImportWatchdogAway)
{
    startImport();
    // Five waits of 170 seconds make 850 in all, far beyond the 180 that end a silent import. Each
    // status comes in time to start the wait again.
    for (int i = 0; i < 5; ++i) {
        clock.advance(Seconds(170));
        driver().status(QStringLiteral("Transcribing"));
        runUntilIdle();
    }
    EXPECT_EQ(session().phase(), Phase::preparing);
}

TEST_F(NoteSessionTest, OpeningAFileSavesTheWaitingNoteFirst)
{
    reviewNote();
    const SavedNote waiting = *session().draft();
    const QString file = folder.file(QStringLiteral("Weekly call.wav"));
    // The unnamed QFile creates an empty file and closes it at the end of the statement. That is
    // enough here, since the scripted driver never reads it.
    QFile(file).open(QIODevice::WriteOnly);

    EXPECT_TRUE(session().openRecording(QUrl::fromLocalFile(file)));
    runUntilIdle();

    ASSERT_EQ(library.size(), 1u);
    EXPECT_EQ(library.front().id, waiting.id);
    EXPECT_EQ(session().phase(), Phase::preparing);
    EXPECT_EQ(session().message(), QStringLiteral("Saved “Voice note” to Notes. Opening the recording…"));
    driver().status(QStringLiteral("Transcribing"));
    // The news of the saved note stays in front of later messages, up to the end of the import, so
    // a quick status can't hide it.
    EXPECT_EQ(session().message(), QStringLiteral("Saved “Voice note” to Notes. Transcribing"));
    session().cancel();
    runUntilIdle();
    EXPECT_EQ(session().message(), QStringLiteral("Saved “Voice note” to Notes. Import cancelled"));
}

TEST_F(NoteSessionTest, AFileOpenedWhileTheRecoveryFileIsReadIsImportedOnceItIsRead)
{
    const QString file = folder.file(QStringLiteral("Weekly call.wav"));
    QFile(file).open(QIODevice::WriteOnly);
    // Starts reading the recovery file again without running the loop, so the file is opened while
    // that is still going on. It has to wait, because a recovered note might turn up.
    session().recoverDraft();
    EXPECT_TRUE(session().openRecording(QUrl::fromLocalFile(file)));
    runUntilIdle();

    ASSERT_EQ(drivers.files().size(), 1u);
    EXPECT_EQ(drivers.files().front(), file);
    EXPECT_EQ(session().phase(), Phase::preparing);
}

TEST_F(NoteSessionTest, OpeningAFileWhileTheWaitingNoteCannotBeSavedOpensNothing)
{
    reviewNote();
    libraryFails = true;
    const QString file = folder.file(QStringLiteral("Weekly call.mp3"));
    QFile(file).open(QIODevice::WriteOnly);
    // True means that the address was taken as a recording, not that an import began; here saving
    // the waiting note fails afterwards.
    EXPECT_TRUE(session().openRecording(QUrl::fromLocalFile(file)));
    runUntilIdle();
    EXPECT_EQ(session().phase(), Phase::review);
    EXPECT_EQ(session().message(), QStringLiteral("The note waiting here is still open, so the recording wasn’t opened. "
                                                  "Save or discard it, then open the recording again."));
}

TEST_F(NoteSessionTest, ARecordingsNameOnNoRegularFileIsRefusedWithoutReadingIt)
{
    const QString device = folder.file(QStringLiteral("zero.m4a"));
    // Reading this device never ends, so the session must see that it is no regular file before it
    // reads. The folder and the missing file have recording names too and get the same sentence.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    const QString directory = folder.file(QStringLiteral("folder.mp4"));
    ASSERT_TRUE(QDir().mkpath(directory));
    for (const QString& path : { device, directory, folder.file(QStringLiteral("absent.wav")) }) {
        EXPECT_TRUE(session().openRecording(QUrl::fromLocalFile(path))) << path.toStdString();
        runUntilIdle();
        EXPECT_EQ(session().message(),
            QStringLiteral("Cantomelle can’t open that file as a recording. Choose an audio or video file."));
        EXPECT_EQ(session().phase(), Phase::idle);
    }
    // No driver was made for any of the three paths.
    EXPECT_EQ(drivers.count(), 0u);
}

TEST_F(NoteSessionTest, ARefusalWhileTheRecoveryFileIsReadIsSaidOnceItIsRead)
{
    // The reading has begun but not ended, so the refusal is held back; said at once, it would be
    // replaced by the message that recovery leaves.
    session().recoverDraft();
    session().refuseRecording();
    runUntilIdle();
    EXPECT_EQ(session().message(),
        QStringLiteral("Cantomelle can’t open that file as a recording. Choose an audio or video file."));
}

// The sentence about the waiting note matters more than the refusal, so it has to stay.
TEST_F(NoteSessionTest, ARefusedRecordingLeavesTheWaitingNotesSentence)
{
    reviewNote();
    const QString before = session().message();
    session().refuseRecording();
    runUntilIdle();
    EXPECT_EQ(session().message(), before);
    EXPECT_EQ(session().phase(), Phase::review);
}

TEST_F(NoteSessionTest, OnlyLocalAudioOrVideoFilesAreRecordings)
{
    const QString text = folder.file(QStringLiteral("notes.txt"));
    QFile(text).open(QIODevice::WriteOnly);
    // False tells the caller that this is no recording for the session, which then also leaves its
    // message alone. Neither a web address nor a text file qualifies.
    EXPECT_FALSE(session().openRecording(QUrl(QStringLiteral("https://example.com/a.mp3"))));
    EXPECT_FALSE(session().openRecording(QUrl::fromLocalFile(text)));
    runUntilIdle();
    EXPECT_EQ(session().message(), QStringLiteral("Ready to record a note"));
    EXPECT_EQ(drivers.count(), 0u);
}

} // namespace

namespace {

// Adds a share inbox with one item, a folder named by its id that holds the shared file. The link
// carries the same id. The inbox can be built from the folder member because the base class is
// constructed first.
class NoteSessionSharedTest : public NoteSessionTest {
protected:
    QUrl link() const { return QUrl(QStringLiteral("cantomelle://import?item=") + QLatin1String(kItem)); }
    QString itemFolder() const { return inbox.root() + QStringLiteral("/") + QLatin1String(kItem); }
    void share(const QString& name) const
    {
        QDir().mkpath(itemFolder());
        QFile(itemFolder() + QLatin1Char('/') + name).open(QIODevice::WriteOnly);
    }

    static constexpr const char* kItem = "6B29FC40-CA47-1067-B31D-00DD010662DA";
    ShareInbox inbox { folder.file(QStringLiteral("group/ShareInbox")) };
};

TEST_F(NoteSessionSharedTest, ASharedItemIsImportedAndRemovedOnceTheImportEnds)
{
    reviewNote();
    share(QStringLiteral("Weekly call.m4a"));

    EXPECT_TRUE(session().openRecording(link(), inbox));
    runUntilIdle();

    EXPECT_EQ(library.size(), 1u);
    EXPECT_EQ(drivers.files(), std::vector { itemFolder() + QStringLiteral("/Weekly call.m4a") });
    EXPECT_EQ(session().message(), QStringLiteral("Saved “Voice note” to Notes. Opening the recording…"));
    EXPECT_TRUE(QDir(itemFolder()).exists()) << "the file is read until the import ends";
    EXPECT_EQ(session().sharedItemsInUse(), QList { QUuid::fromString(QLatin1String(kItem)) });
    // Seen from 100,000 seconds later the item is long stale, so only the list of items in use can
    // save it from the prune.
    inbox.pruneStaleItems(clock.date() + 100'000.0, session().sharedItemsInUse());
    EXPECT_TRUE(QDir(itemFolder()).exists()) << "pruning spares the item being imported";
    driver().result(NoteSource::microphone, 0, 1, QStringLiteral("go forward"));
    driver().finishStart();
    runUntilIdle();
    // The item is removed when the import ends, as the file must stay readable until then; its id
    // leaves the list too.
    EXPECT_FALSE(QDir(itemFolder()).exists());
    EXPECT_TRUE(session().sharedItemsInUse().isEmpty());
    EXPECT_EQ(session().phase(), Phase::review);
}

TEST_F(NoteSessionSharedTest, AnAcceptedItemIsDatedNowSoThatNoPruneOfTheHelperTakesIt)
{
    share(QStringLiteral("Weekly call.m4a"));
    // Stored long ago: the helper's prune knows nothing of the import that takes it now.
    ASSERT_TRUE(setModificationDate(itemFolder() + QStringLiteral("/Weekly call.m4a"), clock.date() - 5'000.0));
    // The file and its folder both get the old date, so neither makes the item look fresh.
    ASSERT_TRUE(setModificationDate(itemFolder(), clock.date() - 5'000.0));

    EXPECT_TRUE(session().openRecording(link(), inbox));
    // The loop hasn't run, so the item still has its old date and is spared by the list alone.
    inbox.pruneStaleItems(clock.date() + 100'000.0, session().sharedItemsInUse());
    EXPECT_TRUE(QDir(itemFolder()).exists()) << "ours spares it from the moment it is opened";
    // Dated on a worker, before its import starts.
    runUntilIdle();
    EXPECT_EQ(drivers.count(), 1u);
    // No list is passed now, as in the helper's prune, so the date alone decides. Being kept at
    // 600 seconds and removed at 901 shows that the item was dated anew; with its old date it
    // would go at once.
    inbox.pruneStaleItems(clock.date() + 600.0);
    EXPECT_TRUE(QDir(itemFolder()).exists());
    inbox.pruneStaleItems(clock.date() + 901.0);
    EXPECT_FALSE(QDir(itemFolder()).exists());
    driver().finishStart();
    runUntilIdle();
}

TEST_F(NoteSessionSharedTest, AnItemNoLongerWaitingIsOnlyReported)
{
    EXPECT_TRUE(session().openRecording(link(), inbox));
    runUntilIdle();
    EXPECT_EQ(session().message(), QStringLiteral("That recording isn’t waiting any more. Share it again."));
    EXPECT_TRUE(session().sharedItemsInUse().isEmpty());
    // An import link is recognised even without an inbox to look in. A link of the same scheme for
    // another purpose gives false.
    EXPECT_TRUE(session().openRecording(link()));
    EXPECT_FALSE(session().openRecording(QUrl(QStringLiteral("cantomelle://auth?code=1")), inbox));
    EXPECT_EQ(drivers.count(), 0u);
}

// Two recordings opened together while a note waits ("Open With" on two files, or two shares):
// the first saves the note and is imported, the second is told, after the first's sentence,
// and its shared item stays in the inbox.
TEST_F(NoteSessionSharedTest, ASecondRecordingOpenedWithTheFirstIsRefusedAndSaysSo)
{
    // The two kinds of second recording differ only in the closing sentence, which asks to open or
    // to share again.
    struct Case {
        const char* name;
        bool shared;
        QString message;
    };
    const std::vector<Case> cases {
        { "a file", false, QStringLiteral("Finish this note first, then open the recording again.") },
        { "a shared item", true, QStringLiteral("Finish this note first, then share the recording again.") },
    };
    for (const Case& c : cases) {
        reviewNote();
        const QString first = folder.file(QStringLiteral("Weekly call.wav"));
        QFile(first).open(QIODevice::WriteOnly);
        const QString second = folder.file(QStringLiteral("Standup.wav"));
        QFile(second).open(QIODevice::WriteOnly);
        share(QStringLiteral("Standup.m4a"));

        EXPECT_TRUE(session().openRecording(QUrl::fromLocalFile(first))) << c.name;
        // Opened before the loop runs, while the first is still waiting for the note to be saved.
        EXPECT_TRUE(session().openRecording(c.shared ? link() : QUrl::fromLocalFile(second), inbox)) << c.name;
        runUntilIdle();

        // The list of files grows over both rounds, so the last entry belongs to this one.
        EXPECT_EQ(drivers.files().back(), first) << c.name;
        EXPECT_EQ(session().phase(), Phase::preparing) << c.name;
        EXPECT_EQ(session().message(), c.message) << c.name;
        EXPECT_TRUE(QDir(itemFolder()).exists()) << c.name;
        // The item stays in the inbox without being in use, so it can be opened later and a prune
        // may take it once stale.
        EXPECT_TRUE(session().sharedItemsInUse().isEmpty()) << c.name;
        session().cancel();
        runUntilIdle();
    }
}

TEST_F(NoteSessionSharedTest, ASharedItemThatCannotBeImportedNowIsRemovedAtOnce)
{
    startRecording();
    share(QStringLiteral("Weekly call.m4a"));
    EXPECT_TRUE(session().openRecording(link(), inbox));
    runUntilIdle();
    // Here a recording is running when the link arrives, and the item is removed at once instead
    // of staying behind. The sentence therefore asks to share it again, and the recording goes on.
    EXPECT_FALSE(QDir(itemFolder()).exists());
    EXPECT_EQ(session().message(), QStringLiteral("Finish this note first, then share the recording again."));
    EXPECT_EQ(session().phase(), Phase::recording);
}

} // namespace
