/*
 * Runs the cleanup while speaking inside a real recorder, from closed utterances to the text
 * delivered at Stop. Utterances are reported with `say`, and `pauseFor` gives the polling loop the
 * silence in which it may start a speculation or a tail job. `stop` then has the final cleanup use
 * whatever is ready. Prompt counts show that work done while speaking is not repeated. Model
 * answers are scripted before the step that asks for them, since an answer goes to whichever call
 * comes next.
 */
#include "livecleanup/live/RecorderLiveCleanup.h"
#include "dictation/StopSideFixture.h"
#include "livecleanup/final/FinalCleanup.h"

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

using Answer = FakeLanguageModel::Answer;

// A recorder with its cleanup while speaking, fed by the newer engine, cleaning with the
// light style in English over the scripted model.
class RecorderLiveCleanupTest : public StopSideTest {
protected:
    // The order matters: `install` is given the hooks while they are still here, then they are
    // moved into the recorder, and listening starts last, with the cleanup in place. `live` only
    // points at an object reached through the installed one; the fixture does not own it.
    void SetUp() override
    {
        StopSideTest::SetUp();
        RecorderCleanupHooks hooks;
        hooks.finalCleanup = runFinalCleanup;
        live = &RecorderLiveCleanup::install(*recorder, hooks).live();
        recorder->setCleanupHooks(std::move(hooks));
        startListening();
    }

    // An utterance the engine closes, between `start` and `end` seconds of audio.
    void say(const QString& words, double start, double end)
    {
        transcription()->report({ words, start, end, true });
        runUntilIdle();
    }
    // The user is silent for `steps` polls of the loop.
    void pauseFor(int steps)
    {
        // The clock moves one poll at a time and the loop is drained after each, so work started
        // by one poll runs before the next is due. Six steps make 0.6 s of silence.
        for (int i = 0; i < steps; ++i) {
            clock.advance(Seconds(0.1));
            runUntilIdle();
        }
    }
    // Stop, with the clock moving in the tail finish's polls until the text is delivered.
    void stop()
    {
        recorder->toggle();
        // Waits inside the recorder need the manual clock to move, so it advances in small steps
        // while the recorder is busy. The bound is 400 steps of 0.015 s, 6 s in all, so a recorder
        // that never finishes cannot keep this loop going.
        for (int i = 0; i < 400 && recorder->busy(); ++i) {
            runUntilIdle();
            clock.advance(Seconds(0.015));
        }
        pumpUntil([this] { return !recorder->busy(); });
    }
    // Three closed utterances, 31 words: the tail can clean the first two sentences.
    void sayThreeUtterances()
    {
        say(QStringLiteral("so we met the new team at the station on Monday morning"), 0, 3);
        say(QStringLiteral("then we walked over to the old market by the river"), 3.5, 6);
        say(QStringLiteral("after lunch we took the train back home"), 6.5, 8);
    }
    void scriptFront(Seconds delay = Seconds(0))
    {
        // The third sentence comes back without an end mark, so only the two before it count as
        // finished and can be kept.
        languageModel.script(
            Answer::reply(cleanedFront + QStringLiteral(" After lunch we took the train back home"), delay));
    }

    QString path() { return receiptField("cleanupPath"); }

    static inline const QString cleanedFront = QStringLiteral(
        "So we met the new team at the station on Monday morning. Then we walked over to the old market by the river.");
    LiveCleanup* live = nullptr;
};

TEST_F(RecorderLiveCleanupTest, ASpeculationMadeInAPauseIsDeliveredAtStop)
{
    languageModel.script(Answer::reply(QStringLiteral("Hello there, how are you?")));
    say(QStringLiteral("hello there how are you"), 0, 1.5);
    pauseFor(6);
    // Checked before Stop, so that the single prompt is known to come from the pause.
    ASSERT_TRUE(recorder->speculation().key) << "a speculative cleanup started in the pause";
    EXPECT_EQ(modelPrompts(), 1);

    stop();
    EXPECT_EQ(inserted(), QStringLiteral("Hello there, how are you?"));
    EXPECT_EQ(path(), QStringLiteral("speculative"));
    EXPECT_EQ(modelPrompts(), 1) << "the final text was not cleaned again";
}

TEST_F(RecorderLiveCleanupTest, WordsAfterTheSpeculationDiscardItAndStopCleansAfresh)
{
    // The first answer takes 2 s and the pause only 0.6 s, so the speculation is still running
    // when "today" arrives. The second answer is for the cleanup after Stop; both calls count as
    // prompts although the first is thrown away.
    languageModel.script(Answer::reply(QStringLiteral("Hello there, how are you?"), Seconds(2)));
    languageModel.script(Answer::reply(QStringLiteral("Hello there, how are you today?")));
    say(QStringLiteral("hello there how are you"), 0, 1.5);
    pauseFor(6);
    ASSERT_TRUE(recorder->speculation().task);

    say(QStringLiteral("today"), 1.8, 2.1);
    EXPECT_FALSE(recorder->speculation().key) << "the new words cancelled it";
    stop();
    EXPECT_EQ(inserted(), QStringLiteral("Hello there, how are you today?"));
    EXPECT_EQ(path(), QStringLiteral("fresh"));
    EXPECT_EQ(modelPrompts(), 2);
}

TEST_F(RecorderLiveCleanupTest, SentencesCleanedWhileSpeakingLeaveOnlyTheRestForStop)
{
    scriptFront();
    sayThreeUtterances();
    pauseFor(6);
    ASSERT_TRUE(live->tail());
    EXPECT_EQ(live->tail()->cleaned, cleanedFront);
    EXPECT_FALSE(recorder->speculation().key) << "a cleaned tail leaves no room for a speculation";

    // Scripted only now, after the front has used up its own answer. It covers the third utterance
    // and the new one together, because the third was left out of the cleaned tail.
    languageModel.script(
        Answer::reply(QStringLiteral("After lunch we took the train back home, and we were home by six.")));
    say(QStringLiteral("and we were home by six"), 8.4, 10);
    stop();
    EXPECT_EQ(inserted(),
        cleanedFront + QStringLiteral(" After lunch we took the train back home, and we were home by six."));
    EXPECT_EQ(path(), QStringLiteral("tail"));
    // "station" occurs only in the front, so one prompt with it means that Stop did not send the
    // front again. The quoted text is the rest exactly: the 8 words left over and the 6 new ones.
    EXPECT_EQ(modelPrompts(QStringLiteral("station")), 1) << "the front was cleaned once, while speaking";
    EXPECT_EQ(modelPrompts(QStringLiteral("\"after lunch we took the train back home and we were home by six\"")), 1)
        << "Stop cleaned only the rest";
}

TEST_F(RecorderLiveCleanupTest, StopWhileATailJobRunsWaitsForItsPiece)
{
    // With a delay of 0.5 s the job is still running after the 0.6 s pause, as it does not start
    // at once. Stop has to wait for the piece and then clean only "after lunch we took the train
    // back home", with the answer scripted below.
    scriptFront(Seconds(0.5));
    sayThreeUtterances();
    pauseFor(6);
    ASSERT_TRUE(live->hasTailJob());

    languageModel.script(Answer::reply(QStringLiteral("After lunch we took the train back home.")));
    stop();
    EXPECT_EQ(inserted(), cleanedFront + QStringLiteral(" After lunch we took the train back home."));
    EXPECT_EQ(path(), QStringLiteral("tail"));
}

TEST_F(RecorderLiveCleanupTest, ACancelForgetsTheTailAndEndsTheLoop)
{
    scriptFront();
    sayThreeUtterances();
    pauseFor(6);
    // Makes sure there is a tail to forget; without it the checks after the cancel would pass on
    // an empty state.
    ASSERT_TRUE(live->tail());

    recorder->cancel(QStringLiteral("Cancelled"));
    runUntilIdle();
    EXPECT_FALSE(live->tail());
    EXPECT_FALSE(recorder->speculationControl().running());
}

} // namespace
} // namespace cantomelle::test
