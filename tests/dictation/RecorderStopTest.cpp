/*
 * Follows a dictation from Stop to its outcome. A typical test listens, hears some words, toggles
 * the recorder off and then moves the clock by hand until a final result, a deadline or the backup
 * ends the wait. The deadlines count from Stop: 0.3 s when no engine is still expected to answer
 * and a backup can take over, 3 s for a change of status or the backup, and 15 s for giving up.
 * Work on other threads and queued events need runUntilIdle() or pumpUntil() before their effects
 * can be checked.
 */
#include "StopSideFixture.h"

#include "runtime/OneShot.h"
#include "support/Warnings.h"

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

using namespace std::chrono_literals;

// Status texts in the order a slow dictation shows them: the first from Stop, the second from 3 s
// on, the third when 15 s pass with only partial text.
const QString kFinishing = QStringLiteral("Finishing…");
const QString kRemainingWords = QStringLiteral("Finishing remaining words…");
const QString kDidNotFinish = QStringLiteral("Recognition did not finish. Review the partial text before using it.");

using RecorderStopTest = StopSideTest;

TEST_F(RecorderStopTest, AStopWhileNotRecordingChangesNothing)
{
    const QUuid idle = recorder->generation();
    recorder->stop(true);
    EXPECT_EQ(recorder->state(), QStringLiteral("Ready"));
    EXPECT_EQ(recorder->generation(), idle);
    EXPECT_FALSE(recorder->busy());
    EXPECT_TRUE(cues().empty());
}

// What is checked before runUntilIdle() must already hold when toggle() returns. The words are in
// the history as a pending entry by then, so they don't depend on the engine's final result.
TEST_F(RecorderStopTest, StopEndsCaptureCheckpointsTheWordsAndWaits)
{
    listen();
    hear(QStringLiteral("the words so far"));
    clock.advance(2s);
    recorder->toggle();

    EXPECT_FALSE(recorder->recording());
    EXPECT_TRUE(recorder->busy());
    EXPECT_EQ(recorder->state(), kFinishing);
    EXPECT_EQ(cues().back(), RecordingCue::stop);
    // The first capture was made at the start and the second at Stop.
    EXPECT_EQ(targetCaptures, 2) << "the destination is captured again";
    EXPECT_TRUE(receipt.stageTime(DeliveryReceipt::Stage::stopped));

    ASSERT_TRUE(historyEntry());
    EXPECT_EQ(historyEntry()->text, QStringLiteral("the words so far"));
    EXPECT_EQ(historyEntry()->cleanupState, QStringLiteral("pending"));
    EXPECT_EQ(historyEntry()->recognitionLocale, QStringLiteral("en-US"));
    EXPECT_EQ(historyEntry()->recordingSeconds, 2.0);
    EXPECT_EQ(recorder->session().pendingResult()->text, QStringLiteral("the words so far"));
    EXPECT_EQ(recorder->previewID(), id);
    EXPECT_EQ(liveText.text(), QStringLiteral("the words so far"));

    // Stopping the microphone is left to a worker, so the tap and the engine's request end only
    // after events have run.
    runUntilIdle();
    EXPECT_FALSE(microphone().isRunning()) << "the microphone stops on its worker";
    EXPECT_FALSE(recorder->microphone().tapInstalled());
    EXPECT_EQ(olderTask()->finishes, 1) << "finished, not cancelled: the final result is still to come";
    EXPECT_EQ(olderTask()->cancels, 0);
}

// On a busy machine the capture runs behind: words said before the Stop reach the tap while
// the microphone stops, and the engine still hears them.
TEST_F(RecorderStopTest, AudioThatArrivesWhileTheMicrophoneStopsStillReachesTheEngine)
{
    listen();
    microphone().deliver(*speechBuffer());
    // The gate keeps the microphone's stop from returning. Once waiting() is 1 the worker is
    // inside that stop, which is the moment this test needs.
    hardware.stopGate.hold();
    {
        const HeldWorker held;
        recorder->toggle();
        pumpUntil([this] { return hardware.stopGate.waiting() == 1; });
        // This buffer comes after the press but before the microphone has stopped. If the tap were
        // removed or the request finished too early, it would be lost and the count below would be
        // 1.
        microphone().deliver(*speechBuffer());
        EXPECT_TRUE(recorder->microphone().tapInstalled());
        EXPECT_EQ(olderTask()->finishes, 0) << "the engine takes audio until the microphone stopped";
        hardware.stopGate.release();
    }
    pumpUntil([this] { return olderTask()->finishes == 1; });
    EXPECT_FALSE(recorder->microphone().tapInstalled());

    int heard = 0;
    while (olderTask()->request->takeAudio())
        ++heard;
    EXPECT_EQ(heard, 2);
}

// A stop that hangs holds the end of the engine's audio for the stop's limit only.
TEST_F(RecorderStopTest, AStopThatHangsEndsTheEnginesAudioAfterItsLimit)
{
    listen();
    hardware.stopGate.hold();
    {
        const HeldWorker held;
        ExpectWarning givenUp(QStringLiteral("Audio engine did not stop within 1 s"));
        recorder->toggle();
        pumpUntil([this] { return hardware.stopGate.waiting() == 1; });
        // Exactly the limit named in the warning. The gate is still closed here, so the request
        // ends and the tap goes because of the time limit and not because the stop returned.
        clock.advance(1s);
        runUntilIdle();
        EXPECT_EQ(givenUp.seen(), 1);
        EXPECT_EQ(olderTask()->finishes, 1);
        EXPECT_FALSE(recorder->microphone().tapInstalled());
        // Lets the blocked stop return, so that the worker is free again before the test ends.
        hardware.stopGate.release();
    }
    runUntilIdle();
}

// White space alone counts as no words: there is no entry, no pending result and no preview. The
// recorder still waits, since a final result may bring real words.
TEST_F(RecorderStopTest, BlankWordsWriteNoCheckpoint)
{
    listen();
    hear(QStringLiteral(" \n "));
    recorder->toggle();
    EXPECT_FALSE(historyEntry());
    EXPECT_FALSE(recorder->session().pendingResult());
    EXPECT_FALSE(recorder->previewID());
    EXPECT_TRUE(recorder->busy()) << "still waiting for the final result";
}

TEST_F(RecorderStopTest, WithoutADestinationOrFieldAnAutomaticRouteKeepsTheWordsAsSpoken)
{
    preference.automatic = true;
    automaticRoute = { CleanupStyle::message, false, false };
    focusedField
        = FocusedField { 7, FakeElement::textField(QString()), CleanupContext::of(CleanupContext::Kind::otherApp) };
    listen();
    EXPECT_EQ(recorder->destination().capturedAutomaticRoute(), automaticRoute) << "the field at start";
    // The field is gone before Stop reads it again. The route taken at the start, with the message
    // style, must then give way to one that leaves the words unchanged.
    focusedField.reset();
    recorder->toggle();
    EXPECT_EQ(
        recorder->destination().capturedAutomaticRoute(), (AutomaticRoute { CleanupStyle::unchanged, true, false }));
}

TEST_F(RecorderStopTest, AFinalResultOneSecondAfterStopCancelsTheWait)
{
    listen();
    hear(QStringLiteral("hello there"));
    recorder->toggle();
    clock.advance(1s);
    hear(QStringLiteral("hello there"), true);
    pumpUntil([this] { return !recorder->busy(); });
    // Moves past both the 3 s and the 15 s marks. Had a wait survived the final result, it would
    // now change the status or finish the dictation a second time.
    clock.advance(20s);

    EXPECT_FALSE(states.contains(kRemainingWords));
    EXPECT_EQ(recorder->state(), QStringLiteral("Inserted into the original field."));
    ASSERT_EQ(insertions.size(), 1u);
    EXPECT_EQ(receiptField("recognitionEnd"), QStringLiteral("final"));
    EXPECT_EQ(clock.sleeperCount(), 0u) << "no wait is left";
}

// The status changes at 2.9 + 0.1 = 3 s, but this is no end. The result at 5 s is still inside the
// 15 s and is inserted as usual.
TEST_F(RecorderStopTest, AFinalResultAfterThreeSecondsStillFinishes)
{
    listen();
    hear(QStringLiteral("hello there"));
    recorder->toggle();
    clock.advance(2.9s);
    EXPECT_EQ(recorder->state(), kFinishing);
    clock.advance(0.1s);
    EXPECT_EQ(recorder->state(), kRemainingWords);
    clock.advance(2s);
    hear(QStringLiteral("hello there"), true);
    pumpUntil([this] { return !recorder->busy(); });
    clock.advance(20s);
    EXPECT_EQ(insertions.size(), 1u);
    EXPECT_EQ(receiptField("recognitionEnd"), QStringLiteral("final"));
}

// The result comes 12.9 s after the start, yet 10 s is kept, because the measurement is taken at
// Stop and later calls don't replace it.
TEST_F(RecorderStopTest, TheDictationKeepsItsRecordedTimeAndNotTheTimeUntilCompletion)
{
    listen();
    hear(QStringLiteral("hello there"));
    clock.advance(10s);
    recorder->toggle();
    clock.advance(2.9s);
    hear(QStringLiteral("hello there"), true);
    pumpUntil([this] { return !recorder->busy(); });
    clock.advance(20s);

    ASSERT_TRUE(historyEntry());
    EXPECT_EQ(historyEntry()->recordingSeconds, 10.0);
    EXPECT_EQ(recorder->session().recordingClock().elapsed, 10.0);
}

// The first valid measurement stays: 15 - 5 gives 10, and the later call at 18 answers 10 again
// and not 13. A clock that never started has no measurement.
TEST(RecordingClockTest, KeepsItsFirstMeasurementAndNoneOutsideADay)
{
    Recorder::RecordingClock clock { Seconds(5), std::nullopt };
    EXPECT_EQ(clock.elapsedSeconds(Seconds(15)), 10.0);
    EXPECT_EQ(clock.elapsedSeconds(Seconds(18)), 10.0);

    Recorder::RecordingClock never;
    EXPECT_EQ(never.elapsedSeconds(Seconds(18)), std::nullopt);

    Recorder::RecordingClock overADay { Seconds(0), std::nullopt };
    // Half a second over a day is refused and not stored, so the next call can still measure.
    // Exactly 86400 seconds is accepted.
    EXPECT_EQ(overADay.elapsedSeconds(Seconds(86'400.5)), std::nullopt);
    EXPECT_EQ(overADay.elapsed, std::nullopt);
    EXPECT_EQ(overADay.elapsedSeconds(Seconds(86'400)), 86'400.0);
}

// 3 + 11.9 is 14.9 s, still waiting; the last 0.1 s reaches the limit. The partial words are then
// offered for copying but not inserted, and the history entry leaves "pending" for a state that
// names the incomplete recognition.
TEST_F(RecorderStopTest, WithoutAFinalResultRecognitionEndsFifteenSecondsAfterStop)
{
    listen();
    hear(QStringLiteral("the words so far"));
    recorder->toggle();
    clock.advance(3s);
    EXPECT_EQ(recorder->state(), kRemainingWords);
    clock.advance(11.9s);
    EXPECT_TRUE(recorder->busy());
    clock.advance(0.1s);

    EXPECT_FALSE(recorder->busy());
    EXPECT_FALSE(recorder->captureID());
    EXPECT_EQ(recorder->state(), kDidNotFinish);
    EXPECT_EQ(recorder->speechFailure(), QStringLiteral("Speech did not finish.\nReview partial text."));
    EXPECT_EQ(recorder->recoveryText(), QStringLiteral("the words so far"));
    EXPECT_FALSE(recorder->requiresRecovery()) << "the history keeps it";
    EXPECT_TRUE(recorder->needsCopyPopup());
    ASSERT_TRUE(historyEntry());
    EXPECT_EQ(historyEntry()->cleanupState, QStringLiteral("original:incompleteRecognition"));
    EXPECT_FALSE(recorder->session().pendingResult());
    EXPECT_EQ(receiptField("recognitionEnd"), QStringLiteral("timeout"));
    EXPECT_EQ(receiptField("deliveryOutcome"), QStringLiteral("notAttempted"));
    EXPECT_TRUE(insertions.empty());

    // The capture has ended, so a late result must not insert text the user has already been told
    // to look over.
    hear(QStringLiteral("the words so far"), true);
    EXPECT_TRUE(insertions.empty()) << "a final result after the end changes nothing";
    EXPECT_EQ(recorder->state(), kDidNotFinish);
}

// No words were heard at all, so the 15 s end with other texts than a partial result gets, and
// there is nothing to copy or to keep in the history.
TEST_F(RecorderStopTest, AnEngineThatNeverAnsweredEndsWithTheNoAnswerTexts)
{
    listen();
    recorder->toggle();
    clock.advance(15s);
    EXPECT_EQ(recorder->state(), QStringLiteral("The speech engine did not answer. Try again."));
    EXPECT_EQ(recorder->speechFailure(), QStringLiteral("No words came back.\nTry again."));
    EXPECT_FALSE(recorder->needsCopyPopup());
    EXPECT_FALSE(historyEntry());
}

// With usable backup audio the 3 s mark hands the dictation over instead of showing the
// remaining-words status. The recorder stays busy and reports no speech failure, because the
// outcome is now the backup's to give.
TEST_F(RecorderStopTest, WithBackupAudioTheBackupTakesOverThreeSecondsAfterStop)
{
    allowBackup();
    listen();
    speakForASecond();
    hear(QStringLiteral("partial"));
    recorder->toggle();
    clock.advance(2.9s);
    EXPECT_TRUE(backupStarts.empty());
    clock.advance(0.1s);

    ASSERT_EQ(backupStarts.size(), 1u);
    EXPECT_EQ(backupStarts.front().id, id);
    // At least the 44 bytes of a plain WAV header and 32000 bytes of audio, which is one second at
    // 16000 frames of two bytes.
    EXPECT_GE(backupStarts.front().wav.size(), 44 + 32000);
    EXPECT_TRUE(recorder->busy()) << "the backup owns the dictation now";
    EXPECT_FALSE(recorder->speechFailure());
    EXPECT_FALSE(states.contains(kRemainingWords));
    EXPECT_EQ(historyEntry()->cleanupState, QStringLiteral("original:incompleteRecognition"));
    EXPECT_EQ(receiptField("recognitionEnd"), QStringLiteral("timeout"));
}

// The final result comes while the user is still recording. Recognition is over but capture goes
// on for the backup, so at Stop there is no engine left to wait for and 0.29 + 0.01 = 0.3 s is
// enough.
TEST_F(RecorderStopTest, ARequestThatEndedBeforeStopCompletesAfterTheQuickWait)
{
    allowBackup();
    listen();
    speakForASecond();
    hear(QStringLiteral("early words"), true);
    EXPECT_TRUE(recorder->recording()) << "capture goes on for the backup";
    EXPECT_TRUE(recorder->engines().backupOnly());
    EXPECT_EQ(recorder->state(), QStringLiteral("Listening · Test Mic · online backup"));

    recorder->toggle();
    clock.advance(0.29s);
    EXPECT_TRUE(backupStarts.empty());
    clock.advance(0.01s);
    ASSERT_EQ(backupStarts.size(), 1u);
    const auto json = finishedReceipt();
    EXPECT_EQ((*json)["recognitionEnd"], "earlyFinal");
    EXPECT_EQ((*json)["speechEngine"], "backup");
}

// Differs from the 3 s case only in that no words were heard before Stop. An engine that has
// stayed silent isn't given the long wait when the backup has audio.
TEST_F(RecorderStopTest, WhenNoEngineAnsweredTheBackupTakesOverAfterTheQuickWait)
{
    allowBackup();
    listen();
    speakForASecond();
    recorder->toggle();
    clock.advance(0.3s);
    ASSERT_EQ(backupStarts.size(), 1u);
    EXPECT_EQ(receiptField("recognitionEnd"), QStringLiteral("silentBackup"));
}

// The newer engine is still running at Stop and hands its audio to the older one, which has had no
// time to answer. The silence so far therefore says nothing, and the backup waits 0.3 + 2.7 = 3 s.
TEST_F(RecorderStopTest, ARunningNewerEngineGetsTheFullWaitBeforeTheBackup)
{
    allowBackup();
    startListening();
    id = *recorder->captureID();
    for (int i = 0; i < 16; ++i)
        microphone().deliver(*speechBuffer());
    recorder->toggle();
    runUntilIdle();
    ASSERT_TRUE(olderTask()) << "the silent newer engine handed its audio over";
    EXPECT_EQ(olderTask()->finishes, 1);
    clock.advance(0.3s);
    EXPECT_TRUE(backupStarts.empty()) << "not the quick wait";
    clock.advance(2.7s);
    ASSERT_EQ(backupStarts.size(), 1u);
    EXPECT_EQ(receiptField("recognitionEnd"), QStringLiteral("timeout"));
}

// With the older engine unavailable there is nobody to hand the audio to, and the recognition ends
// blank. The clock isn't moved after Stop, so the backup starts without waiting for a deadline.
TEST_F(RecorderStopTest, ABlankFinalResultAfterALongSilenceGoesToTheBackup)
{
    allowBackup();
    older->answer = OlderEngineScript::Answer::unavailable;
    startListening();
    id = *recorder->captureID();
    speakForASecond();
    clock.advance(2s);
    recorder->toggle();
    pumpUntil([this] { return !backupStarts.empty(); });
    EXPECT_EQ(backupStarts.front().id, id);
    EXPECT_TRUE(recorder->busy());
}

// The same blank end, but after 1.2 s and without the second of speech. This counts as a press
// with nothing said: no backup, no failure text, no history entry, just "Ready".
TEST_F(RecorderStopTest, ABlankFinalResultAfterAShortRecordingEndsTheDictation)
{
    allowBackup();
    older->answer = OlderEngineScript::Answer::unavailable;
    startListening();
    clock.advance(1.2s);
    recorder->toggle();
    pumpUntil([this] { return !recorder->busy(); });
    EXPECT_TRUE(backupStarts.empty());
    EXPECT_EQ(recorder->state(), QStringLiteral("Ready"));
    EXPECT_TRUE(store->data().history.empty());
}

// The 20 s pass the 3 s and 15 s marks of the cancelled dictation while a newer one is recording.
// Neither mark may change the newer one's status or end it.
TEST_F(RecorderStopTest, ALateWakeUpFindsANewerDictationAndDoesNothing)
{
    listen();
    hear(QStringLiteral("first"));
    recorder->toggle();
    recorder->cancel(QStringLiteral("Cancelled"));
    listen();
    clock.advance(20s);
    EXPECT_TRUE(recorder->recording());
    EXPECT_EQ(recorder->state(), QStringLiteral("Listening · Test Mic"));
}

class TruncatedBackupTest : public StopSideTest {
protected:
    void SetUp() override
    {
        // Set before the base SetUp(), which prepares the recorder with it. The second of speech
        // in the test is then twice what the backup can hold.
        backupSeconds = 0.5;
        StopSideTest::SetUp();
    }
};

// A cut recording doesn't count as usable, so nothing is handed over at 3 s and the dictation runs
// to 15 s. The texts and the receipt then name the recording limit as the cause and not a plain
// timeout.
TEST_F(TruncatedBackupTest, AFullBackupRecordingIsReportedAsTheAudioLimit)
{
    allowBackup();
    listen();
    speakForASecond();
    hear(QStringLiteral("partial"));
    recorder->toggle();
    clock.advance(15s);
    EXPECT_TRUE(backupStarts.empty()) << "a cut recording is not sent";
    EXPECT_EQ(recorder->state(),
        QStringLiteral("The backup recording limit was reached. Review the partial text before using it."));
    EXPECT_EQ(recorder->speechFailure(), QStringLiteral("Backup limit reached.\nReview partial text."));
    EXPECT_EQ(receiptField("recognitionEnd"), QStringLiteral("audioLimit"));
}

// Takes the OneShot by value, so the coroutine holds its own handle while it is suspended.
// Completing the fixture's destination later resumes it.
QCoro::Task<std::optional<Target>> heldDestination(OneShot<std::optional<Target>> answer)
{
    co_return co_await answer;
}

// Moments at which the last dictation is still finishing.
enum class Finishing { afterStop, awaitingLastWords, endedByTheEngine };

class RecorderPressWhileFinishingTest : public StopSideTest, public testing::WithParamInterface<Finishing> {
protected:
    // Brings the dictation to the moment and answers the status it shows there.
    QString reach(Finishing moment)
    {
        preference.automatic = true;
        listen();
        hear(QStringLiteral("the words so far"));
        switch (moment) {
        case Finishing::afterStop:
            recorder->toggle();
            return kFinishing;
        case Finishing::awaitingLastWords:
            recorder->toggle();
            clock.advance(3s);
            return kRemainingWords;
        case Finishing::endedByTheEngine:
            // The stop cue played, and the destination is read again before anything is finished.
            captureTargetThrough = [this](QUuid, std::function<void()>) { return heldDestination(destination); };
            // Set up before the error is sent, because handling the error logs this warning. It
            // lives in the fixture so that it is still there after reach() returns.
            failure.emplace(QStringLiteral("Recognition failed domain=other code=7"));
            handler(std::nullopt, SpeechEngineError(QStringLiteral("other"), 7, QStringLiteral("gone")));
            runUntilIdle();
            // The engine's error has ended the recording, but the held destination keeps the
            // dictation from going on, so the status still shows the listening.
            return QStringLiteral("Listening · Test Mic");
        }
        return {};
    }

    OneShot<std::optional<Target>> destination;
    std::optional<ExpectWarning> failure;
};

// A press while the last dictation finishes can neither start nor stop: it changes nothing
// but the status, which says why where it still reads the listening that has ended.
TEST_P(RecorderPressWhileFinishingTest, StartsNothingAndSaysFinishing)
{
    EXPECT_EQ(reach(GetParam()), recorder->state());
    ASSERT_TRUE(recorder->busy());
    ASSERT_FALSE(recorder->recording());
    // The press leaves the remaining-words status alone. In the other two moments "Finishing…" is
    // expected, which replaces the outdated listening status after an engine error and changes
    // nothing straight after Stop.
    const QString shown = recorder->state() == kRemainingWords ? kRemainingWords : kFinishing;
    const QUuid generation = recorder->generation();
    const std::vector<RecordingCue> cuesBefore = cues();
    // A new dictation would prepare the newer engine and capture a destination, so unchanged
    // counts show that the press did neither.
    const int prepares = newer.prepares;
    const int captures = targetCaptures;

    recorder->toggle();
    runUntilIdle();
    EXPECT_EQ(recorder->state(), shown);
    EXPECT_TRUE(recorder->busy());
    EXPECT_FALSE(recorder->recording());
    EXPECT_EQ(recorder->generation(), generation) << "nothing started";
    EXPECT_EQ(cues(), cuesBefore) << "no cue";
    EXPECT_EQ(newer.prepares, prepares);
    EXPECT_EQ(targetCaptures, captures);

    // Needed when the engine ended the dictation, which still waits for its destination. In the
    // other two moments the 15 s bring the end instead.
    destination.complete(capturedTarget);
    clock.advance(15s);
    pumpUntil([this] { return !recorder->busy(); });
    EXPECT_NE(recorder->state(), kFinishing) << "the end of the dictation still shows its outcome";
}

INSTANTIATE_TEST_SUITE_P(Moments, RecorderPressWhileFinishingTest,
    testing::Values(Finishing::afterStop, Finishing::awaitingLastWords, Finishing::endedByTheEngine));

} // namespace
} // namespace cantomelle::test
