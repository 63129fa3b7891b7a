/*
 * Drives, on a manual clock, the loop that cleans a dictation's text ahead of time while the
 * speaker pauses. The gate turns input levels into the start of the current silence, and the
 * result keeps one task together with the key of the text it was made for. Once silence and text
 * have both lasted long enough a pass of the loop starts a task, and renewed speech cancels it.
 * The loop tests set up the dictation and the cleaners and then advance time, so the order of
 * these calls decides what each pass sees.
 */
#include "LiveCleanupFixture.h"

#include <cmath>
#include <limits>

using namespace cantomelle;
using namespace cantomelle::test;
using namespace Qt::StringLiterals;

namespace {

struct LevelCase {
    float level;
    bool speaking;
};

class SpeculationGateLevelTest : public ::testing::TestWithParam<LevelCase> { };

TEST_P(SpeculationGateLevelTest, LevelsAboveTheThresholdAndNonNumbersAreSpeech)
{
    // The gate begins with a silence dating from second 2, so a quiet level at second 5 must keep
    // that 2, while speech must clear it.
    SpeculationGate gate { Seconds(1), Seconds(2), 0 };
    EXPECT_EQ(gate.observe(GetParam().level, Seconds(5)), GetParam().speaking);
    EXPECT_EQ(gate.quietSince, GetParam().speaking ? std::nullopt : std::optional(Seconds(2)));
}

// The boundary value 0.152 itself is still quiet. Minus infinity lies below it and yet counts as
// speech, because a level that is not a finite number must not pass for silence.
INSTANTIATE_TEST_SUITE_P(Levels, SpeculationGateLevelTest,
    ::testing::Values(LevelCase { 0.152f, false }, LevelCase { 0.1521f, true }, LevelCase { 0.0f, false },
        LevelCase { 1.0f, true }, LevelCase { std::nanf(""), true },
        LevelCase { std::numeric_limits<float>::infinity(), true },
        LevelCase { -std::numeric_limits<float>::infinity(), true }));

TEST(SpeculationGateTest, SilenceBeginsAtItsFirstObservation)
{
    SpeculationGate gate;
    EXPECT_FALSE(gate.observe(0.1f, Seconds(3)));
    EXPECT_FALSE(gate.observe(0.1f, Seconds(4)));
    // The second quiet level at 4 does not move the start. The speech at 5 ends this silence, so
    // the next one dates from 6.
    EXPECT_EQ(gate.quietSince, Seconds(3));
    EXPECT_TRUE(gate.observe(0.5f, Seconds(5)));
    EXPECT_FALSE(gate.observe(0.1f, Seconds(6)));
    EXPECT_EQ(gate.quietSince, Seconds(6));
}

TEST(SpeculativeResultTest, ANewStartWaitsForACancel)
{
    test::ManualClock clock;
    // The installed clock is a local of this test, so the previous one has to be put back before
    // the end.
    Clock* previous = Clock::install(&clock);
    SpeculativeResult result;
    int runs = 0;
    const auto operation = [&runs](CancelToken) -> QCoro::Task<CleanupOutcome> {
        ++runs;
        co_return CleanupOutcome { u"Done."_s, u"cleaned"_s, 0, std::nullopt, std::nullopt };
    };
    const SpeculativeResult::Key first { QUuid::createUuid(), u"done"_s, u"done"_s, CleanupStyle::light,
        u"en-US"_s };
    result.start(first, operation);
    runUntilIdle();
    // The first run has already finished, but its key is still held, and a held key turns the new
    // start away even for another text.
    result.start({ first.id, u"other"_s, u"other"_s, CleanupStyle::light, u"en-US"_s }, operation);
    runUntilIdle();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(result.key, first);
    result.cancel();
    EXPECT_FALSE(result.key);
    EXPECT_FALSE(result.task);
    result.start(first, operation);
    runUntilIdle();
    EXPECT_EQ(runs, 2);
    Clock::install(previous);
}

TEST_F(LiveCleanupTest, ASpeculativeCleanupStartsAfterAPauseOnASettledText)
{
    dictation.words = { { u"teh"_s, u"the"_s } };
    dictation.hear(u"  see you at teh station \n"_s);
    startLoop();
    quietFor(Seconds(0.35));
    EXPECT_FALSE(dictation.result.task);
    quietFor(Seconds(0.1));
    ASSERT_TRUE(dictation.result.task);
    // The key keeps both the trimmed text as heard and the text after the word replacements; the
    // cleaner gets the second one.
    EXPECT_EQ(dictation.result.key,
        (SpeculativeResult::Key { *dictation.currentCaptureID, u"see you at teh station"_s,
            u"see you at the station"_s, CleanupStyle::light, u"en-US"_s }));
    EXPECT_EQ(dictation.gate.starts, 1);
    ASSERT_EQ(speculativeCleaner.runs().size(), 1u);
    EXPECT_EQ(speculativeCleaner.runs()[0].text, u"see you at the station"_s);
    EXPECT_EQ(speculativeCleaner.runs()[0].timeout, LiveCleanup::speculativeDeadline);
    EXPECT_EQ(valueOf(*dictation.result.task).state, u"cleaned"_s);
}

TEST_F(LiveCleanupTest, ARevisingRecogniserHoldsTheSpeculationUntilItsTextSettles)
{
    startLoop();
    // The silence adds up to 1.4 s over the four rounds, yet each text is only 0.35 s old when
    // checked, so silence alone must not start anything.
    for (const QString& text : { u"see"_s, u"see you"_s, u"see you at"_s, u"see you at the station"_s }) {
        dictation.hear(text);
        quietFor(Seconds(0.35));
        EXPECT_FALSE(dictation.result.task) << text.toStdString();
    }
    // The passes run every 0.1 s from the start; the text last changed 0.05 s after one.
    quietFor(Seconds(0.15));
    EXPECT_TRUE(dictation.result.task);
}

TEST_F(LiveCleanupTest, SpeakingAgainCancelsTheRunningSpeculation)
{
    dictation.hear(u"see you at the station"_s);
    speculativeCleaner.script({ u"See you at the station."_s, u"cleaned"_s, Seconds(2) });
    startLoop();
    quietFor(Seconds(0.5));
    ASSERT_TRUE(dictation.result.task);
    // The copy keeps the task at hand, because the cancel empties the result before the outcome
    // can be read.
    const auto task = dictation.result.task;
    speakFor(Seconds(0.1));
    EXPECT_FALSE(dictation.result.task);
    EXPECT_FALSE(dictation.result.key);
    clock.advance(Seconds(0.1));
    EXPECT_EQ(valueOf(*task).state, u"cancelled"_s);
}

TEST_F(LiveCleanupTest, ADictationHasAtMostTwoSpeculativeCleanups)
{
    startLoop();
    for (const QString& text : { u"one"_s, u"one two"_s, u"one two three"_s }) {
        dictation.hear(text);
        quietFor(Seconds(1));
    }
    // The result for "one two" is dropped when the text changes, but both starts are used up, so
    // nothing takes its place.
    EXPECT_EQ(dictation.gate.starts, 2);
    EXPECT_FALSE(dictation.result.task);
    EXPECT_EQ(speculativeCleaner.runs().size(), 2u);
}

TEST_F(LiveCleanupTest, SnippetsTheUnchangedStyleAndLiteralDestinationsAreNotCleanedSpeculatively)
{
    dictation.snippetPhrases << u"my home address"_s;
    dictation.hear(u"My Home Address"_s);
    startLoop();
    quietFor(Seconds(1));
    dictation.snippetPhrases.clear();
    dictation.style = CleanupStyle::unchanged;
    quietFor(Seconds(1));
    dictation.style = CleanupStyle::light;
    dictation.literal = true;
    quietFor(Seconds(1));
    EXPECT_EQ(dictation.gate.starts, 0);
    EXPECT_TRUE(speculativeCleaner.runs().empty());
    dictation.literal = false;
    // Silence and text have both lasted 3 s by now, so a single pass is enough once the last
    // obstacle is gone.
    quietFor(Seconds(0.1));
    EXPECT_EQ(dictation.gate.starts, 1);
}

TEST_F(LiveCleanupTest, StoppingLeavesTheSpeculationRunningForTheFinalCleanup)
{
    dictation.hear(u"see you at the station"_s);
    speculativeCleaner.script({ u"See you at the station."_s, u"cleaned"_s, Seconds(1) });
    startLoop();
    quietFor(Seconds(0.5));
    ASSERT_TRUE(dictation.result.task);
    dictation.isRecording = false;
    // The task is held by the dictation's result and not by the loop, so ending the loop leaves it
    // running.
    loop.reset();
    clock.advance(Seconds(1));
    ASSERT_TRUE(dictation.result.task);
    EXPECT_EQ(valueOf(*dictation.result.task).text, u"See you at the station."_s);
}

TEST_F(LiveCleanupTest, TheLoopEndsWhenRecordingStopsOrTheGenerationChanges)
{
    startLoop();
    quietFor(Seconds(0.2));
    dictation.isRecording = false;
    quietFor(Seconds(0.1));
    EXPECT_TRUE(loop.isFinished());

    dictation.isRecording = true;
    startLoop();
    quietFor(Seconds(0.2));
    dictation.currentGeneration = QUuid::createUuid();
    quietFor(Seconds(0.1));
    EXPECT_TRUE(loop.isFinished());
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

TEST_F(LiveCleanupTest, ACleanerStillBusyAfterItsWaitCancelsTheSpeculativeCleanup)
{
    for (ScriptedCleaner* busy : { &cleaner, &speculativeCleaner }) {
        // The second round needs another text, since the finished task of the first is still held
        // and would otherwise pass for a new one.
        dictation.hear(busy == &cleaner ? u"see you at the station"_s : u"see you at the old station"_s);
        busy->beBusyFor(Seconds(1.5));
        startLoop();
        quietFor(Seconds(0.45));
        ASSERT_TRUE(dictation.result.task);
        // The wait is still on at 0.65 s and over by 0.85 s, well before the cleaner is free at
        // 1.5 s. The outcome then carries the live text unchanged.
        quietFor(Seconds(0.2));
        EXPECT_FALSE(dictation.result.task->isFinished());
        quietFor(Seconds(0.2));
        EXPECT_EQ(valueOf(*dictation.result.task),
            (CleanupOutcome { dictation.live, u"cancelled"_s, 0, std::nullopt, std::nullopt }));
        loop.reset();
        clock.advance(Seconds(1));
    }
    EXPECT_TRUE(speculativeCleaner.runs().empty());
}

TEST_F(LiveCleanupTest, TheSpeculativeRunGetsWhatIsLeftOfItsDeadline)
{
    dictation.hear(u"see you at the station"_s);
    startLoop();
    // Both waits count against one deadline. The speculation starts at about 0.4 s and the later
    // cleaner is free at 0.7 s, so about 0.3 s is gone when the run begins with 3.7 s left.
    cleaner.beBusyFor(Seconds(0.6));
    speculativeCleaner.beBusyFor(Seconds(0.7));
    quietFor(Seconds(0.45));
    ASSERT_TRUE(dictation.result.task);
    quietFor(Seconds(0.5));
    ASSERT_EQ(speculativeCleaner.runs().size(), 1u);
    EXPECT_NEAR(speculativeCleaner.runs()[0].timeout.count(), 3.7, 0.03);
    EXPECT_EQ(valueOf(*dictation.result.task).state, u"cleaned"_s);
}

TEST_F(LiveCleanupTest, ThePauseStartsTheTailBeforeAnySpeculation)
{
    settleThreeUtterances();
    speculativeCleaner.script({ frontAnswer, u"cleaned"_s, Seconds(0.5) });
    startLoop();
    quietFor(Seconds(0.35));
    EXPECT_FALSE(live.hasTailJob());
    quietFor(Seconds(0.1));
    EXPECT_TRUE(live.hasTailJob());
    EXPECT_FALSE(dictation.result.task);
    quietFor(Seconds(3));
    // With a cleaned front the stop finishes the tail; no speculation is made.
    EXPECT_EQ(live.tail()->cleaned, cleanedFront);
    EXPECT_FALSE(dictation.result.task);
    EXPECT_EQ(dictation.gate.starts, 0);
}

TEST_F(LiveCleanupTest, AReleasedLiveCleanupEndsItsLoopAndTasksSilently)
{
    auto released = std::make_unique<LiveCleanup>(dictation);
    dictation.hear(u"see you at the station"_s);
    speculativeCleaner.beBusyFor(Seconds(0.7));
    loop = loopOver(*released);
    quietFor(Seconds(0.45));
    ASSERT_TRUE(dictation.result.task);
    // The task is still waiting for the cleaner, which is free from 0.7 s on. With its owner gone
    // it must end as cancelled and not go on to a run.
    released.reset();
    quietFor(Seconds(1));
    EXPECT_TRUE(loop.isFinished());
    EXPECT_EQ(valueOf(*dictation.result.task).state, u"cancelled"_s);
    EXPECT_TRUE(speculativeCleaner.runs().empty());
}

} // namespace
