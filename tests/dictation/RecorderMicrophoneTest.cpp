/*
 * Checks how the recorder opens, follows and closes the microphone, using scripted failures and
 * gates on fake hardware. Failing starts go through startAndSettle, which accepts either result,
 * and the other tests mostly begin with startListening, which insists on recording. Device changes
 * are handled when the loop runs, so the point at which a test drains it decides what state the
 * handler finds. The clock is advanced to just before and onto a deadline where a limit matters.
 * In the hardware, `enginesMade` keeps counting up, while `engines` becomes empty once the engines
 * are let go.
 */
#include "RecorderFixture.h"

#include "dictation/RecognitionFeed.h"
#include "support/EventLoop.h"
#include "support/Warnings.h"

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

using namespace std::chrono_literals;

class RecorderMicrophoneTest : public RecorderTest {
protected:
    // Does the steps of startListening without asserting that recording began, so a start that is
    // meant to fail can be examined. The older engine must not be scripted silent, or the first
    // wait runs out.
    void startAndSettle()
    {
        newer.transcription = std::make_shared<FakeLiveTranscription>();
        recorder->start();
        pumpUntil([this] { return recorder->engines().olderEngineAnswered(); });
        clock.advance(0s);
        pumpUntil([this] { return !recorder->busy(); });
    }
};

TEST_F(RecorderMicrophoneTest, AnInputThatCannotBeAppliedFailsTheStartWithItsTexts)
{
    const ExpectWarning said(QStringLiteral("Microphone did not start: Couldn’t open the selected microphone."));
    hardware.script.refusesDevice = true;
    startAndSettle();
    EXPECT_EQ(said.seen(), 1) << "the log says it too";
    EXPECT_EQ(recorder->state(),
        QStringLiteral("Couldn’t open the selected microphone. Choose an available input and try again."));
    EXPECT_EQ(recorder->speechFailure(), QStringLiteral("Microphone not found.\nPick another one."));
    EXPECT_EQ(hardware.enginesMade, 1) << "no second attempt";
    EXPECT_FALSE(recorder->captureID());
    EXPECT_EQ(newer.prepares, 0) << "the start failed at the shortcut, before an engine was readied";
}

TEST_F(RecorderMicrophoneTest, ATapRefusedOnceIsTriedAgainAndTwiceFailsTheStart)
{
    // One expectation spans both dictations, so its count adds up: one refusal in the first and
    // two in the second make three.
    ExpectWarning refused(QStringLiteral("Microphone tap refused on attempt"));
    hardware.script.tapRefusals = 1;
    startAndSettle();
    EXPECT_TRUE(recorder->recording());
    EXPECT_EQ(refused.seen(), 1);
    recorder->cancel(QStringLiteral("Cancelled"));

    // The fake's count starts from zero again, so the first dictation's refusal does not use up
    // one of the two scripted next.
    hardware.tapsRefused = 0;
    hardware.script.tapRefusals = 2;
    const ExpectWarning notStarted(QStringLiteral("Microphone did not start: Couldn’t start the microphone."));
    startAndSettle();
    EXPECT_EQ(refused.seen(), 3);
    EXPECT_EQ(notStarted.seen(), 1);
    EXPECT_EQ(recorder->state(), QStringLiteral("Couldn’t start the microphone. Check input and permission."));
    EXPECT_EQ(recorder->speechFailure(), QStringLiteral("Microphone didn’t start.\nPick another one."));
}

TEST_F(RecorderMicrophoneTest, AnAudioEngineThatDoesNotStartCancelsTheDictation)
{
    hardware.script.startFails = true;
    recorder->start();
    // Read between the start and its failure, which is why startAndSettle is not used: the test
    // needs the generation the failed start had.
    const QUuid started = recorder->generation();
    pumpUntil([this] { return recorder->engines().olderEngineAnswered(); });
    clock.advance(0s);
    pumpUntil([this] { return !recorder->busy(); });
    EXPECT_NE(recorder->generation(), started) << "a late callback finds a new generation";
    EXPECT_EQ(recorder->state(), QStringLiteral("Couldn’t start the microphone. Check input and permission."));
    EXPECT_EQ(recorder->speechFailure(), QStringLiteral("Microphone didn’t start.\nPick another one."));
    EXPECT_FALSE(recorder->recording());
    EXPECT_TRUE(cues().empty()) << "it never recorded";
    EXPECT_TRUE(listeningUptimes.empty());
}

TEST_F(RecorderMicrophoneTest, TheMicrophoneStartsAndStopsOffTheMainThread)
{
    startListening();
    // The stop is carried out by the drain that follows; the thread flags are read after it.
    recorder->stop(true);
    runUntilIdle();
    EXPECT_EQ(microphone().starts, 1);
    EXPECT_EQ(microphone().stops, 1);
    EXPECT_FALSE(microphone().startedOnMainThread);
    EXPECT_FALSE(microphone().stoppedOnMainThread);
}

TEST_F(RecorderMicrophoneTest, AStartThatNeverAnswersFailsAfterTwoSecondsAndTheEngineStopsOnceItStarted)
{
    hardware.startGate.hold();
    {
        const HeldWorker held;
        recorder->start();
        pumpUntil([this] { return recorder->engines().olderEngineAnswered(); });
        clock.advance(0s);
        // The clock may move on only when the start is really waiting at the gate; otherwise the
        // two seconds might not have begun to count.
        pumpUntil([this] { return hardware.startGate.waiting() == 1; });
        // With 1.9 seconds gone the start is still pending. The further 0.1 makes exactly 2.0, and
        // the failure must show at that point.
        clock.advance(1.9s);
        runUntilIdle();
        EXPECT_TRUE(recorder->busy()) << "still starting";
        EXPECT_TRUE(cues().empty());
        clock.advance(0.1s);
        runUntilIdle();
        EXPECT_EQ(recorder->state(), QStringLiteral("Couldn’t start the microphone. Check input and permission."));
        EXPECT_EQ(recorder->speechFailure(), QStringLiteral("Microphone didn’t start.\nPick another one."));
        EXPECT_FALSE(recorder->recording());
        EXPECT_TRUE(cues().empty()) << "it never recorded";
        EXPECT_TRUE(listeningUptimes.empty());
        // The gate opens before `held` leaves its scope, so the blocked start can return. The
        // drain after the block then lets the late engine be stopped and released.
        hardware.startGate.release();
    }
    runUntilIdle();
    EXPECT_TRUE(hardware.engines.empty()) << "stopped after its late start, then let go";
}

TEST_F(RecorderMicrophoneTest, AStopThatHangsIsGivenUpAfterOneSecondAndTheNextDictationStarts)
{
    startListening();
    hardware.stopGate.hold();
    {
        const HeldWorker held;
        ExpectWarning givenUp(QStringLiteral("Audio engine did not stop within 1 s"));
        recorder->cancel(QStringLiteral("Cancelled"));
        // Waits until the stop hangs at the gate, so that the one second counts from a stop under
        // way.
        pumpUntil([this] { return hardware.stopGate.waiting() == 1; });
        clock.advance(1s);
        runUntilIdle();
        EXPECT_EQ(givenUp.seen(), 1);

        // The first engine is still stuck in its stop here. A second one must be made and reach
        // listening without waiting for it.
        startListening();
        EXPECT_EQ(hardware.enginesMade, 2);
        EXPECT_EQ(recorder->state(), QStringLiteral("Listening · Test Mic"));
        hardware.stopGate.release();
    }
    recorder->cancel(QStringLiteral("Cancelled"));
    runUntilIdle();
    EXPECT_TRUE(hardware.engines.empty()) << "both stopped and let go";
}

TEST_F(RecorderMicrophoneTest, TheBackupRecordsOnlyWhenSwitchedOnAsTheMicrophoneOpens)
{
    startListening();
    // Switched on after the microphone opened, so this dictation must leave the backup empty; the
    // next one, started with the switch on, records from its first buffer.
    defaults->setBoolean(Recorder::speechBackupEnabledKey, true);
    microphone().deliver(*speechBuffer());
    EXPECT_EQ(backupAudio->byteCount(), 0);
    EXPECT_FALSE(recorder->microphone().backupCapturedFromStart());
    recorder->cancel(QStringLiteral("Cancelled"));

    startListening();
    microphone().deliver(*speechBuffer());
    EXPECT_TRUE(recorder->microphone().backupCapturedFromStart());
    // The buffer has 1024 frames, and the backup keeps two bytes for each: 1024 × 2 = 2048.
    EXPECT_EQ(backupAudio->byteCount(), 2048);
}

TEST_F(RecorderMicrophoneTest, ALostDeviceIsFollowedFourTimesAndTheFifthFinishesTheDictation)
{
    startListening();
    for (int change = 1; change <= 4; ++change) {
        // The engine is looked up again in each round, because the rebuild after a loss makes a
        // new one.
        microphone().loseDevice();
        runUntilIdle();
        EXPECT_EQ(recorder->microphone().routeResumes(), change);
        // The first engine plus one for each change: after the fourth loss there are five. The
        // fifth loss makes no more, so the count at the end is still five.
        EXPECT_EQ(hardware.enginesMade, change + 1);
        EXPECT_TRUE(recorder->microphone().tapInstalled());
        EXPECT_TRUE(microphone().isRunning());
        EXPECT_EQ(recorder->state(), QStringLiteral("Listening · Test Mic"));
    }
    microphone().deliver(*speechBuffer());
    EXPECT_TRUE(recorder->engines().feed()->holdsReplay()) << "the same feed goes on";
    EXPECT_TRUE(recorder->recording());

    microphone().loseDevice();
    runUntilIdle();
    EXPECT_FALSE(recorder->recording()) << "stopped";
    EXPECT_EQ(recorder->state(), QStringLiteral("Finishing…"));
    EXPECT_EQ(cues().back(), RecordingCue::stop);
    EXPECT_FALSE(recorder->microphone().engine());
    EXPECT_EQ(hardware.enginesMade, 5);
}

TEST_F(RecorderMicrophoneTest, ARouteChangeThatCannotBeFollowedFinishesTheDictation)
{
    startListening();
    // Both formats lose their channels after the start, so the running engine was opened normally
    // and the rebuild meets a format it cannot use.
    hardware.script.inputFormat.channels = 0;
    hardware.script.outputFormat.channels = 0;
    microphone().loseDevice();
    runUntilIdle();
    EXPECT_FALSE(recorder->recording()) << "stopped";
    EXPECT_EQ(cues().back(), RecordingCue::stop);
    EXPECT_FALSE(recorder->microphone().tapInstalled());
}

TEST_F(RecorderMicrophoneTest, RouteChangesThatDoNotConcernTheDictationAreIgnored)
{
    startListening();
    // The configuration changes but the engine keeps running, so there is nothing to rebuild.
    microphone().changeConfiguration();
    runUntilIdle();
    EXPECT_EQ(recorder->microphone().routeResumes(), 0) << "the engine still runs";

    microphone().loseDevice();
    // The flag is cleared after the loss but before the loop runs, so the handler finds a recorder
    // that no longer records. It is set again below to give the last case a recording dictation.
    recorder->setRecording(false);
    runUntilIdle();
    EXPECT_EQ(hardware.enginesMade, 1) << "after Stop";
    recorder->setRecording(true);

    microphone().loseDevice();
    // The cancel comes before the loss is handled, so the notice belongs to a generation that is
    // over and must not replace the Cancelled state.
    recorder->cancel(QStringLiteral("Cancelled"));
    runUntilIdle();
    EXPECT_EQ(hardware.enginesMade, 1) << "an older generation";
    EXPECT_EQ(recorder->state(), QStringLiteral("Cancelled"));
}

TEST_F(RecorderMicrophoneTest, ABackupOnlyDictationKeepsItsSuffixAcrossARebuild)
{
    // The newer engine needs 2 seconds, past the 1.5 second deadline, and the older one stays
    // silent. With the backup switched on and its route ready, recording begins on the backup
    // alone. startListening would not do here, as it does not move the clock to the deadline.
    newer.delay = 2s;
    older->answer = OlderEngineScript::Answer::silent;
    defaults->setBoolean(Recorder::speechBackupEnabledKey, true);
    backupRouteReady = true;
    recorder->start();
    clock.advance(1.5s);
    pumpUntil([this] { return recorder->recording(); });
    microphone().deliver(*speechBuffer());
    EXPECT_EQ(backupAudio->byteCount(), 2048);
    microphone().loseDevice();
    runUntilIdle();
    EXPECT_EQ(recorder->state(), QStringLiteral("Listening · Test Mic · online backup"));
}

} // namespace
} // namespace cantomelle::test
