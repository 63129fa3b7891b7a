/*
 * Plays out how two speech engines share one dictation: the newer one hears the audio first, while
 * the feed keeps a replay for the older one until the newer gives its first piece. Before that
 * piece a failure or silent end hands the replay over; after it, a failure ends the dictation with
 * the words heard so far. The tests drive fakes, run the event loop until idle, and then read the
 * recorder's state, the live text, the cues and the finished receipt. What a receipt says of the
 * end depends on whether recording had been stopped first.
 */
#include "RecorderFixture.h"

#include "dictation/CapturePerformance.h"
#include "dictation/RecognitionFeed.h"
#include "support/EventLoop.h"
#include "support/Warnings.h"

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

using namespace std::chrono_literals;
using End = DeliveryReceipt::RecognitionEnd;
using Stage = DeliveryReceipt::Stage;

// isFinal ends the whole recognition, while closesUtterance, carried as the metadata flag, only
// ends one utterance and lets more follow. The two are set apart so a test can send one without
// the other.
SpeechRecognitionResult olderResult(
    const QString& text, bool isFinal, bool closesUtterance, std::vector<SpeechTranscriptionSegment> segments)
{
    SpeechRecognitionResult result;
    result.bestTranscription.formattedString = text;
    result.bestTranscription.segments = std::move(segments);
    result.isFinal = isFinal;
    result.hasSpeechRecognitionMetadata = closesUtterance;
    return result;
}

class RecorderEnginesTest : public RecorderTest {
protected:
    void deliver(int buffers)
    {
        for (int i = 0; i < buffers; ++i)
            microphone().deliver(*speechBuffer());
    }
    // Runs the loop after the piece, so the preview and the counters are up to date when this
    // returns. A test that needs the piece still pending must call the fake directly.
    void report(const char* text, double start, double end, bool isFinal)
    {
        transcription()->report({ QString::fromUtf8(text), start, end, isFinal });
        runUntilIdle();
    }
    // The refusal has to be in place before listening starts, since that is when the newer engine
    // is asked. A failed ASSERT here returns only from this helper, not from the calling test.
    void listenWithTheOlderEngine()
    {
        newer.refusal = LiveTranscriptionUnavailable::off;
        startListening();
        ASSERT_TRUE(olderTask());
    }
    // Calls the task's handler directly, so an older task must already exist. A result and an
    // error may be given together, as the final answer of the preview test does.
    void answerFromTheOlderEngine(std::optional<SpeechRecognitionResult> result, std::optional<SpeechEngineError> error)
    {
        olderTask()->handler(std::move(result), std::move(error));
        runUntilIdle();
    }
    // The buffers the older engine's request holds, taken without waiting for more.
    int takeHeldAudio(int expected)
    {
        // Checks the count before asking, so it never takes more than expected and leaves further
        // buffers in the request. With two buffers held and three expected, the third takeAudio()
        // gives nothing and the answer is 2.
        int taken = 0;
        for (; taken < expected && recorder->engines().request()->takeAudio(); ++taken) { }
        return taken;
    }
};

TEST_F(RecorderEnginesTest, NewerEnginePiecesDriveThePreviewAndTheFirstEndsTheReplay)
{
    startListening();
    deliver(2);
    // Until the newer engine has spoken, the replay is the only way the older one could still hear
    // these two buffers.
    EXPECT_TRUE(recorder->engines().feed()->holdsReplay());

    report("hello", 0, 0.5, false);
    EXPECT_EQ(liveText.text(), QStringLiteral("hello"));
    EXPECT_TRUE(recorder->engines().recognizerResponded());
    EXPECT_TRUE(recorder->engines().transcriptionAnswered());
    EXPECT_FALSE(recorder->engines().feed()->holdsReplay()) << "the older engine will not be needed";

    report("hello there", 0, 1, true);
    // Start and end are equal, so the piece has no span; it must still follow the settled words
    // instead of replacing them or being dropped.
    report("again", 1.5, 1.5, false);
    EXPECT_EQ(liveText.text(), QStringLiteral("hello there again")) << "a piece without a span has no timing";
    EXPECT_EQ(recorder->lastText(), liveText.text());
    // One callback for each of the three reports, and below one for each of the two buffers
    // delivered.
    EXPECT_EQ(recorder->capturePerformance().snapshot().at(QStringLiteral("recognitionCallbacks")), 3);
    EXPECT_EQ(recorder->capturePerformance().snapshot().at(QStringLiteral("audioCallbacks")), 2);
}

TEST_F(RecorderEnginesTest, AFailureAfterTheFirstPieceIsARecognitionError)
{
    // Both expectations are set up before the failure, so they are listening when the warnings
    // come. One names the engine, the other the recognition as a whole.
    ExpectWarning failed(QStringLiteral("Newer speech engine failed answered=true code=201"));
    ExpectWarning recognition(QStringLiteral("Recognition failed domain=kLSRErrorDomain code=201"));
    startListening();
    // Copied while the dictation still runs, to show below that the history entry carries the same
    // identity.
    const QUuid id = *recorder->captureID();
    report("hello", 0, 0.5, false);
    transcription()->fail(SpeechEngineError(SpeechEngineError::lsrDomain, 201, QStringLiteral("off")));
    runUntilIdle();

    EXPECT_FALSE(recorder->engines().transcription());
    EXPECT_FALSE(olderTask()) << "no hand-over after the engine answered";
    // This domain with code 201 is the pair that points the user to the dictation settings; the
    // same code from another domain does not, as the error cases further down show.
    EXPECT_TRUE(recorder->needsDictationSettings());
    EXPECT_FALSE(recorder->recording());
    EXPECT_FALSE(recorder->busy()) << "without a backup the dictation ends with its partial text";
    EXPECT_EQ(
        recorder->state(), QStringLiteral("Recognition did not finish. Review the partial text before using it."));
    EXPECT_EQ(recorder->recoveryText(), QStringLiteral("hello"));
    EXPECT_EQ(cues(), (std::vector<RecordingCue> { RecordingCue::start, RecordingCue::stop }));
    ASSERT_EQ(store->data().history.size(), 1u);
    EXPECT_EQ(store->data().history.front().id, id);
    const auto json = finishedReceipt();
    EXPECT_TRUE((*json)["phaseMilliseconds"].is_object());
    EXPECT_EQ((*json)["recognitionEnd"], "error");
    EXPECT_EQ((*json)["recognitionErrorCode"], 201);
    EXPECT_EQ(failed.seen(), 1);
    EXPECT_EQ(recognition.seen(), 1);
}

TEST_F(RecorderEnginesTest, AFailureBeforeAnyPieceHandsTheHeldAudioToTheOlderEngine)
{
    ExpectWarning failed(QStringLiteral("Newer speech engine failed answered=false"));
    startListening();
    deliver(3);
    // No piece was reported, so the three buffers are still in the replay and the failure leads to
    // a hand-over, not to a recognition error.
    transcription()->fail(SpeechEngineError(SpeechEngineError::assistantDomain, 1101, QStringLiteral("stuck")));
    runUntilIdle();

    EXPECT_FALSE(recorder->engines().transcription());
    EXPECT_FALSE(recorder->engines().transcriptionFailing());
    EXPECT_EQ(transcription()->cancels, 1);
    ASSERT_TRUE(olderTask());
    // The task must listen to the very request the recorder feeds; otherwise the buffers counted
    // below would not be the ones the older engine hears.
    EXPECT_EQ(olderTask()->request, recorder->engines().request());
    EXPECT_EQ(olderTask()->finishes, 0) << "still recording";
    EXPECT_EQ(takeHeldAudio(3), 3) << "the same audio from its first buffer";
    // Delivered after the replay was drained, so this one can only have come through the live
    // path.
    deliver(1);
    EXPECT_EQ(takeHeldAudio(1), 1) << "live audio follows";
    EXPECT_TRUE(recorder->recording());
    EXPECT_EQ((*finishedReceipt())["speechEngine"], "recognizerAfterAnalyzer");
}

TEST_F(RecorderEnginesTest, ANewerEngineEndingWithoutWordsHandsItsAudioOver)
{
    startListening();
    deliver(2);
    // An end without words and without an error counts like an early failure: the older engine
    // gets the audio and the recording goes on.
    transcription()->end();
    runUntilIdle();
    ASSERT_TRUE(olderTask());
    EXPECT_EQ(takeHeldAudio(2), 2);
    EXPECT_FALSE(recorder->engines().transcription());
    EXPECT_TRUE(recorder->recording());
}

TEST_F(RecorderEnginesTest, WithTheOlderEngineSilentASilentNewerEngineEndsTheDictation)
{
    // The older engine's answer is scripted before the start, because the recorder asks it while
    // starting.
    older->answer = OlderEngineScript::Answer::silent;
    startListening();
    transcription()->end();
    runUntilIdle();
    EXPECT_TRUE(recorder->recording()) << "waiting for the older engine's answer";
    // The wait for the older engine runs on the test clock. Nothing has ended before this step,
    // and by the end of it the recorder must have given up.
    clock.advance(1.5s);
    pumpUntil([this] { return !recorder->recording(); });
    EXPECT_FALSE(olderTask());
    EXPECT_EQ(recorder->state(), QStringLiteral("The speech engine did not answer. Try again."));
    // No engine reported an error, so the receipt records an early end and not a failure.
    EXPECT_EQ((*finishedReceipt())["recognitionEnd"], "earlyFinal");
    EXPECT_EQ(cues(), (std::vector<RecordingCue> { RecordingCue::start, RecordingCue::stop }));
}

TEST_F(RecorderEnginesTest, AnAnsweredNewerEngineThatEndsWhileRecordingEndsTheDictationEarly)
{
    startListening();
    report("done", 0, 1, true);
    // The words are final, but nobody has stopped the recording, so this end comes too soon. The
    // next test reports a final piece too but stops first, and there the end is recorded as final.
    transcription()->end();
    runUntilIdle();
    EXPECT_FALSE(recorder->recording());
    EXPECT_EQ(
        recorder->state(), QStringLiteral("Recognition did not finish. Review the partial text before using it."));
    const auto json = finishedReceipt();
    EXPECT_EQ((*json)["recognitionEnd"], "earlyFinal");
    EXPECT_TRUE((*json)["phaseMilliseconds"].empty()) << "stopped, then no later stage";
}

TEST_F(RecorderEnginesTest, AfterStopTheAnsweredNewerEngineIsFinalisedAndItsResultIsFinal)
{
    startListening();
    report("hello there", 0, 1, true);
    recorder->toggle();
    pumpUntil([this] { return !recorder->busy(); });
    // Here transcription() is the fixture's handle on the fake, which can still be read after the
    // recorder has let go of its own in engines().transcription().
    EXPECT_EQ(transcription()->finishes, 1);
    EXPECT_EQ(transcription()->cancels, 0) << "a finished analyzer is let go, not cancelled";
    EXPECT_FALSE(recorder->engines().transcription());
    EXPECT_EQ(insertions.size(), 1u) << "the final result was finished and delivered";
    EXPECT_EQ((*finishedReceipt())["recognitionEnd"], "final");
}

TEST_F(RecorderEnginesTest, TheOlderEngineTakesOverAfterStopAndIsFinishedAtOnce)
{
    startListening();
    deliver(2);
    // Stopped with two buffers heard and no piece reported, so the newer engine still counts as
    // unanswered and its audio goes to the older one.
    recorder->toggle();
    runUntilIdle();
    ASSERT_TRUE(olderTask());
    // No more audio can follow a stop, so the older request is closed at the hand-over. In the
    // hand-over during recording this count stays 0.
    EXPECT_EQ(olderTask()->finishes, 1);
    EXPECT_EQ(takeHeldAudio(2), 2);
    EXPECT_TRUE(recorder->busy()) << "waiting for the older engine's final result";

    answerFromTheOlderEngine(
        olderResult(QStringLiteral("hello"), true, true, { { QStringLiteral("hello"), 0, 0.4 } }), std::nullopt);
    pumpUntil([this] { return !recorder->busy(); });
    ASSERT_EQ(insertions.size(), 1u);
    EXPECT_EQ(insertions.front().first, QStringLiteral("hello"));
    EXPECT_EQ((*finishedReceipt())["speechEngine"], "recognizerAfterAnalyzer");
}

TEST_F(RecorderEnginesTest, OlderEngineResultsDriveThePreviewUntilTheFinalOne)
{
    listenWithTheOlderEngine();
    // This partial result is replaced by the next one, not added to it: afterwards there is one
    // completed utterance, and the preview shows its first word once.
    answerFromTheOlderEngine(
        olderResult(QStringLiteral("hello"), false, false, { { QStringLiteral("hello"), 0, 0.4 } }), std::nullopt);
    answerFromTheOlderEngine(olderResult(QStringLiteral("hello world"), false, true,
                                 { { QStringLiteral("hello"), 0, 0.4 }, { QStringLiteral("world"), 0.5, 0.4 } }),
        std::nullopt);
    EXPECT_EQ(recorder->utterances().completed.size(), 1u);
    // A segment gives its start and its length, so the last one, starting at 0.5 and lasting 0.4,
    // ends at 0.9.
    EXPECT_DOUBLE_EQ(recorder->utterances().completed[0].end, 0.9);
    // The previous result closed its utterance, so this text is a new one and is appended to the
    // preview.
    answerFromTheOlderEngine(olderResult(QStringLiteral("and more"), false, false, {}), std::nullopt);
    EXPECT_EQ(liveText.text(), QStringLiteral("hello world and more")) << "without segments there is no timing";
    EXPECT_TRUE(recorder->recording());

    // A final result that carries an error too is only final.
    answerFromTheOlderEngine(olderResult(QStringLiteral("hello world."), true, false, {}),
        SpeechEngineError(SpeechEngineError::assistantDomain, 1110, QStringLiteral("late")));
    EXPECT_EQ(
        recorder->state(), QStringLiteral("Recognition did not finish. Review the partial text before using it."));
    EXPECT_EQ(recorder->recoveryText(), recorder->lastText()) << "the partial text is offered";
    const auto json = finishedReceipt();
    // The result came along with an error, yet the receipt says earlyFinal and not error: the
    // result wins, and it is early because recording was still on.
    EXPECT_EQ((*json)["recognitionEnd"], "earlyFinal");
    EXPECT_EQ((*json)["speechEngine"], "recognizer");
}

// The ways a hand-over can be impossible: the older engine gives no answer, the audio kept for it
// is gone, or speech recognition is no longer permitted.
enum class HandOverFailure { olderEngineSilent, replayGone, notAuthorised };

class FailedHandOverTest : public RecorderEnginesTest, public ::testing::WithParamInterface<HandOverFailure> { };

// The newer engine fails before its first piece and the older one cannot take over: the
// dictation ends instead of staying busy.
TEST_P(FailedHandOverTest, TheDictationEndsWithTheError)
{
    ExpectWarning failed(QStringLiteral("Newer speech engine failed answered=false"));
    ExpectWarning recognition(QStringLiteral("Recognition failed domain=kAFAssistantErrorDomain code=1101"));
    const HandOverFailure failure = GetParam();
    // Each fault is injected at its own moment. The silence is scripted before the start; the
    // replay is dropped and the permission withdrawn only afterwards, since a denied permission at
    // the start would refuse the dictation before any hand-over.
    if (failure == HandOverFailure::olderEngineSilent)
        older->answer = OlderEngineScript::Answer::silent;
    startListening();
    deliver(2);
    if (failure == HandOverFailure::replayGone)
        recorder->engines().feed()->dropReplay();
    if (failure == HandOverFailure::notAuthorised)
        permissions.speech = AuthorizationStatus::denied;
    transcription()->fail(SpeechEngineError(SpeechEngineError::assistantDomain, 1101, QStringLiteral("stuck")));
    runUntilIdle();
    // Lets the wait for a silent older engine run out; the other two cases go through the same
    // steps.
    clock.advance(1.5s);
    pumpUntil([this] { return !recorder->busy() && !recorder->recording(); });

    EXPECT_FALSE(olderTask()) << "nothing took over";
    EXPECT_FALSE(recorder->engines().transcription());
    EXPECT_FALSE(recorder->engines().transcriptionFailing());
    // The newer engine's own error is what ends the dictation, whichever reason kept the older one
    // out.
    EXPECT_EQ((*finishedReceipt())["recognitionEnd"], "error");
    EXPECT_EQ(cues(), (std::vector<RecordingCue> { RecordingCue::start, RecordingCue::stop }));
}

INSTANTIATE_TEST_SUITE_P(Failures, FailedHandOverTest,
    ::testing::Values(HandOverFailure::olderEngineSilent, HandOverFailure::replayGone, HandOverFailure::notAuthorised),
    [](const auto& info) {
        // Without a default label the compiler can warn when an enumerator is added. The last case
        // breaks out to the return below, which also gives the lambda a value on every path.
        switch (info.param) {
        case HandOverFailure::olderEngineSilent:
            return std::string("olderEngineSilent");
        case HandOverFailure::replayGone:
            return std::string("replayGone");
        case HandOverFailure::notAuthorised:
            break;
        }
        return std::string("notAuthorised");
    });

TEST_F(RecorderEnginesTest, AnAnsweredEngineWhoseFinalizingFailsAfterStopEndsTheDictation)
{
    ExpectWarning failed(QStringLiteral("Newer speech engine failed answered=true"));
    ExpectWarning recognition(QStringLiteral("Recognition failed domain=kAFAssistantErrorDomain code=1101"));
    startListening();
    report("hello there", 0, 1, true);
    // Set before the stop, because stopping is what asks the engine to finalise. The engine has
    // already answered, so its failure leads to no hand-over.
    transcription()->finishFails = SpeechEngineError(SpeechEngineError::assistantDomain, 1101, QStringLiteral("x"));
    recorder->toggle();
    clock.advance(3s);
    pumpUntil([this] { return !recorder->busy(); });

    EXPECT_EQ(transcription()->finishes, 1);
    EXPECT_FALSE(recorder->engines().transcription());
    EXPECT_EQ((*finishedReceipt())["recognitionEnd"], "error");
    // An ASSERT, because front() on an empty history would be undefined.
    ASSERT_FALSE(store->data().history.empty()) << "the words heard are kept";
    EXPECT_EQ(store->data().history.front().text, QStringLiteral("hello there"));
}

TEST_F(RecorderEnginesTest, ALatePieceOrFailureOfAnEarlierDictationChangesNothing)
{
    startListening();
    // Holding the pointer keeps the first fake alive past the cancel, and transcription() will
    // return the second one by the end.
    const std::shared_ptr<FakeLiveTranscription> earlier = transcription();
    // Calls the fake itself and not the report() helper, whose run of the loop would let the piece
    // in while its dictation is still going. The cancel follows before the loop runs, so piece and
    // failure belong to a dictation already gone.
    earlier->report({ QStringLiteral("late words"), 0, 1, true });
    earlier->fail(SpeechEngineError(SpeechEngineError::assistantDomain, 1101, QStringLiteral("late")));
    recorder->cancel(QStringLiteral("Cancelled"));
    startListening();
    runUntilIdle();

    EXPECT_NE(transcription(), earlier);
    EXPECT_EQ(recorder->engines().transcription(), transcription()) << "the new dictation keeps its engine";
    EXPECT_FALSE(recorder->engines().transcriptionFailing());
    EXPECT_TRUE(recorder->recording());
    EXPECT_EQ(liveText.text(), QString());
    EXPECT_FALSE(olderTask()) << "no hand-over for the old failure";
}

// One engine error and what must come of it. The stored code goes into the receipt and can differ
// from the reported one: an unlisted domain is stored as -1, while the log line says "other" but
// keeps the real number.
struct ErrorCase {
    const char* name;
    const char* domain;
    qint64 code;
    bool needsDictationSettings;
    bool noSpeech;
    qint64 storedCode;
    const char* logged;
};

void PrintTo(const ErrorCase& c, std::ostream* out)
{
    *out << c.name;
}

class RecorderErrorTest : public RecorderEnginesTest, public ::testing::WithParamInterface<ErrorCase> { };

TEST_P(RecorderErrorTest, AnErrorWhileRecordingEndsRecognition)
{
    const ErrorCase& c = GetParam();
    ExpectWarning logged(QString::fromUtf8(c.logged));
    preference.automatic = true;
    listenWithTheOlderEngine();
    // An error with no result and no words heard before it, so there is no partial text to offer.
    answerFromTheOlderEngine(std::nullopt, SpeechEngineError(QString::fromUtf8(c.domain), c.code, QStringLiteral("x")));

    EXPECT_EQ(recorder->needsDictationSettings(), c.needsDictationSettings);
    EXPECT_EQ(recorder->state(),
        c.noSpeech ? QStringLiteral("Ready") : QStringLiteral("The speech engine did not answer. Try again."));
    // One capture was made at the start and one more when the error ended recognition.
    EXPECT_EQ(targetCaptures, 2) << "the automatic route looks at the destination again";
    EXPECT_EQ(
        recorder->destination().capturedAutomaticRoute(), (AutomaticRoute { CleanupStyle::unchanged, true, false }))
        << "no destination then or now: kept as spoken";
    EXPECT_EQ(cues(), (std::vector<RecordingCue> { RecordingCue::start, RecordingCue::stop }));
    EXPECT_EQ((*finishedReceipt())["recognitionErrorCode"], c.storedCode);
    EXPECT_EQ(logged.seen(), 1);
}

// The first and last case share code 201 and differ only in domain, which shows that the domain
// decides about the settings hint. Names become part of the test names, so they must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RecorderErrorTest,
    ::testing::Values(ErrorCase { "dictationOff", "kLSRErrorDomain", 201, true, false, 201,
                          "Recognition failed domain=kLSRErrorDomain code=201" },
        ErrorCase { "noSpeech", "kAFAssistantErrorDomain", 1110, false, true, 1110,
            "Recognition failed domain=kAFAssistantErrorDomain code=1110" },
        ErrorCase { "otherDomain", "NSOSStatusErrorDomain", 201, false, false, -1,
            "Recognition failed domain=other code=201" }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace cantomelle::test
