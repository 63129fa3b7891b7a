/*
 * Cancels a recorder at successive points of a dictation: while idle, while an engine is prepared,
 * while listening and after Stop. The later tests cancel first and then let a result, a permission
 * answer or a target capture arrive late. What ties them together is the recorder's generation: a
 * cancel draws a new one, and work begun under the old one must find itself outdated and change
 * nothing. The fixture's fakes hold or delay their answers, so a test chooses on which side of the
 * cancel each one falls.
 */
#include "RecorderFixture.h"

#include "support/EventLoop.h"

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

using namespace std::chrono_literals;

const QString kCancelled = QStringLiteral("Cancelled");

TEST_F(RecorderTest, CancelWhileIdleDrawsAGenerationAndOffersAWaitingResultAgain)
{
    const QUuid idle = recorder->generation();
    recorder->cancel(kCancelled);
    EXPECT_NE(recorder->generation(), idle);
    EXPECT_EQ(recorder->state(), kCancelled);
    EXPECT_FALSE(recorder->needsCopyPopup());
    EXPECT_TRUE(cues().empty()) << "nothing was recording";

    // The first cancel had no text to offer, so the popup flag stayed down. With a recovery text
    // waiting, the same call has to leave it up, or a cancel would hide words the user has not
    // copied yet.
    recorder->setRecovery(QStringLiteral("unconfirmed"), true);
    recorder->cancel(kCancelled);
    EXPECT_TRUE(recorder->needsCopyPopup());
}

TEST_F(RecorderTest, CancelWhileTheNewerEngineIsPreparedCancelsItOnceReady)
{
    // Preparation takes one second on the test clock, so the cancel below arrives while there is
    // no transcription to cancel yet.
    newer.delay = 1s;
    recorder->start();
    test::runUntilIdle();
    recorder->cancel(kCancelled);
    EXPECT_FALSE(recorder->busy());
    EXPECT_FALSE(recorder->captureID());

    // Now the preparation finishes. The transcription it yields belongs to a cancelled dictation,
    // so it must be cancelled once and not started.
    clock.advance(1s);
    EXPECT_EQ(transcription()->cancels, 1);
    EXPECT_EQ(transcription()->starts, 0);
    EXPECT_EQ(hardware.enginesMade, 1) << "the microphone opened at the shortcut";
    EXPECT_TRUE(microphoneClosedUnheard());
    EXPECT_EQ(recorder->state(), kCancelled);
    EXPECT_EQ(targetCaptures, 0);
}

TEST_F(RecorderTest, CancelWhileListeningReleasesTheMicrophoneAndTheEngine)
{
    startListening();
    microphone().deliver(*speechBuffer());
    // A speculation is kept in flight here. Without it the two speculation checks at the end would
    // hold even if the cancel ignored speculation.
    holdSpeculation();
    recorder->cancel(kCancelled);
    test::runUntilIdle();

    EXPECT_EQ(cues(), (std::vector<RecordingCue> { RecordingCue::start, RecordingCue::stop }));
    EXPECT_TRUE(hardware.engines.empty()) << "the audio engine is let go";
    EXPECT_FALSE(recorder->microphone().tapInstalled());
    EXPECT_FALSE(recorder->microphone().observesRouteChanges());
    EXPECT_FALSE(recorder->engines().feed());
    EXPECT_FALSE(recorder->engines().transcription());
    EXPECT_EQ(transcription()->cancels, 1);
    EXPECT_FALSE(recorder->recording());
    EXPECT_FALSE(recorder->busy());
    EXPECT_FALSE(recorder->captureID());
    EXPECT_FALSE(recorder->speculationControl().running());
    EXPECT_FALSE(speculationHeld());
    EXPECT_EQ(recorder->state(), kCancelled);
}

TEST_F(RecorderTest, CancelEndsTheOlderEnginesRequest)
{
    // With the newer engine refusing, the dictation falls to the older one, which is the engine
    // that has a request and a recognition task.
    newer.refusal = LiveTranscriptionUnavailable::off;
    startListening();
    // This handle keeps the request reachable after the engines have dropped theirs, so the test
    // can still ask it for audio.
    const auto request = recorder->engines().request();
    ASSERT_TRUE(request);
    recorder->cancel(kCancelled);
    EXPECT_FALSE(recorder->engines().request());
    EXPECT_FALSE(recorder->engines().recognitionTask());
    EXPECT_FALSE(request->takeAudio()) << "its audio has ended";
}

TEST_F(RecorderTest, CancelAfterStopCommitsThePendingResultAsCancelled)
{
    const CaptureSyncOrigin origin { QUuid::createUuid(), QUuid::createUuid(),
        CaptureSyncOrigin::Source::newDictation };
    store->setSyncHistoryOrigin([origin] { return origin; });
    startListening();
    transcription()->report({ QStringLiteral("the words so far"), 0, 1, false });
    runUntilIdle();
    // The toggle acts as Stop. From here a result is pending, so the cancel has to commit the
    // words heard so far instead of dropping them.
    recorder->toggle();
    // Read before the cancel, which leaves the recorder without a capture ID.
    const QUuid id = *recorder->captureID();
    recorder->cancel(kCancelled);

    EXPECT_FALSE(recorder->session().pendingResult());
    ASSERT_EQ(store->data().history.size(), 1u);
    const CaptureResult& kept = store->data().history.front();
    EXPECT_EQ(kept.id, id);
    EXPECT_EQ(kept.text, QStringLiteral("the words so far"));
    EXPECT_EQ(kept.cleanupState, QStringLiteral("cancelled"));
    EXPECT_EQ(kept.localSyncOrigin, origin) << "the origin taken when the dictation started";
    EXPECT_EQ(cues(), (std::vector<RecordingCue> { RecordingCue::start, RecordingCue::stop }))
        << "only Stop played the stop cue";
}

TEST_F(RecorderTest, ALateResultOfACancelledDictationChangesNothing)
{
    newer.refusal = LiveTranscriptionUnavailable::off;
    startListening();
    // Taken while the task is live, so the test can call it after the cancel, as a slow recognizer
    // would.
    const auto handler = olderTask()->handler;
    recorder->cancel(kCancelled);

    SpeechRecognitionResult late;
    late.bestTranscription.formattedString = QStringLiteral("late words");
    late.isFinal = true;
    handler(late, std::nullopt);
    handler(std::nullopt, SpeechEngineError(SpeechEngineError::lsrDomain, 201, QStringLiteral("late")));
    test::runUntilIdle();

    EXPECT_EQ(liveText.text(), QString());
    EXPECT_FALSE(recorder->engines().recognizerResponded());
    EXPECT_FALSE(recorder->needsDictationSettings());
    EXPECT_TRUE(store->data().history.empty()) << "nothing was finished or kept as incomplete";
    EXPECT_EQ(recorder->state(), kCancelled);
}

TEST_F(RecorderTest, ALatePermissionAnswerOfACancelledStartChangesNothing)
{
    permissions.microphone = AuthorizationStatus::notDetermined;
    permissions.holdsAnswers = true;
    recorder->start();
    pumpUntil([this] { return recorder->engines().olderEngineAnswered(); });
    clock.advance(0s);
    // The start must have got as far as asking before the cancel comes; one held answer proves
    // that it has.
    ASSERT_EQ(permissions.held.size(), 1u);
    recorder->cancel(kCancelled);

    permissions.answerHeld();
    test::runUntilIdle();
    EXPECT_EQ(permissions.microphoneRequests, 0) << "the speech answer found a new generation";
    EXPECT_EQ(hardware.enginesMade, 1) << "the microphone opened at the shortcut";
    EXPECT_TRUE(microphoneClosedUnheard());
    EXPECT_EQ(recorder->state(), kCancelled);
}

TEST_F(RecorderTest, ALateTargetCaptureOfACancelledStartIsDropped)
{
    workspace.frontmost = RunningApplication { 42, QStringLiteral("com.anthropic.claudefordesktop") };
    recorder->start();
    clock.advance(0s);
    pumpUntil([this] { return targetCaptures == 1; });
    recorder->cancel(kCancelled);
    // From here on a capture would find a field. A retry that outlived the cancel would therefore
    // show twice: as a second capture and as a destination.
    capturedTarget = Target {};
    clock.advance(0.5s);
    EXPECT_EQ(targetCaptures, 1) << "the retries stopped with the new generation";
    EXPECT_FALSE(recorder->destination().target());
    EXPECT_EQ(hardware.enginesMade, 1) << "the microphone opened at the shortcut";
    EXPECT_TRUE(microphoneClosedUnheard());
}

} // namespace
} // namespace cantomelle::test
