/*
 * Checks what finishTail makes of a final text whose front was already cleaned during recording.
 * The speculative cleaner plays the jobs that run while speech goes on and fills the record in
 * live.tail(); the plain cleaner plays the last call, which gets what follows the cleaned front. A
 * test usually builds that record first with acceptFront or a tail job, then calls finish or
 * finishNow, which pass on the dictation's capture, style, locale and take-backs. Time comes from
 * the fixture's clock, so waits and deadlines are stepped by hand.
 */
#include "LiveCleanupFixture.h"

using namespace cantomelle;
using namespace cantomelle::test;
using namespace Qt::StringLiterals;

namespace {

class TailFinishTest : public LiveCleanupTest {
protected:
    using Finish = TaskHandle<std::optional<CleanupOutcome>>;

    // The final text after the dictionary pass: the three utterances and, when given, more.
    static QString spoken(const QString& more = {})
    {
        const QString text = firstWords + u' ' + secondWords + u' ' + thirdWords;
        return more.isEmpty() ? text : text + u' ' + more;
    }

    // The deadline is given as a span but fixed as a point in time at the call, so waiting inside
    // finishTail uses it up. The dictation's fields are read when the task body runs;
    // currentCaptureID must hold a value by then.
    Finish finish(const QString& finalText, Seconds deadline = Seconds(4))
    {
        return spawn([this, finalText, until = clock.now() + deadline](CancelToken token) {
            return live.finishTail(*dictation.currentCaptureID, finalText, dictation.style, dictation.locale,
                dictation.takeBacks, until, token);
        });
    }

    // Does not step the clock itself, so it suits finishes that have no delay to sit out. Tests
    // about waiting call finish and advance the clock.
    std::optional<CleanupOutcome> finishNow(const QString& finalText)
    {
        const Finish task = finish(finalText);
        runUntilIdle();
        return valueOf(task);
    }

    // Settles a further utterance and leaves a tail job running on the text after the accepted
    // front, to be answered after the delay.
    void startSecondJob(Seconds delay)
    {
        dictation.settle(u"and we slept well that night"_s);
        speculativeCleaner.script(
            { u"After lunch we took the train back home. And we slept well that night"_s, u"cleaned"_s, delay });
        // A failed ASSERT here leaves this helper but not the test that called it.
        ASSERT_TRUE(live.runTailCleanup(dictation.currentGeneration));
        runUntilIdle();
    }
};

TEST_F(TailFinishTest, OnlyTheRestIsCleanedAndJoinedToTheCleanedFront)
{
    acceptFront();
    dictation.takeBacks.emplace(QStringList { u"Acme"_s }, false);
    cleaner.script({ u"After lunch we took the train back home, and we slept well."_s, u"cleaned"_s, Seconds(0) });
    const std::optional<CleanupOutcome> outcome = finishNow(spoken(u"and we slept well"_s));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome,
        (CleanupOutcome { cleanedFront + u" After lunch we took the train back home, and we slept well."_s,
            u"cleaned"_s, 0, std::nullopt, std::nullopt }));
    ASSERT_EQ(cleaner.runs().size(), 1u);
    // The cleaner sees the raw words after the front and none of the front itself.
    EXPECT_EQ(cleaner.runs()[0].text, u"after lunch we took the train back home and we slept well"_s);
    // No time has passed since the call, so the whole 4 s are still left for the cleaner.
    EXPECT_EQ(cleaner.runs()[0].timeout, Seconds(4));
    EXPECT_TRUE(cleaner.runs()[0].takeBacks);
    // The finish reads the record and leaves it as it was.
    EXPECT_EQ(live.tail()->cleaned, cleanedFront);
}

TEST_F(TailFinishTest, AFinalTextEndingAtTheContinuationHasItsWordAsTheRest)
{
    acceptFront();
    cleaner.script({ u"After."_s });
    // The smallest rest: the final text stops right after "after", the word with which the
    // recorded continuation begins.
    const std::optional<CleanupOutcome> outcome = finishNow(firstWords + u' ' + secondWords + u" after"_s);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->text, cleanedFront + u" After."_s);
}

TEST_F(TailFinishTest, InEnglishTheCleanedRestMayDropAHesitationWord)
{
    acceptFront();
    cleaner.script({ u"After lunch we took the train back home."_s });
    const QString finalText = firstWords + u' ' + secondWords + u" after lunch um we took the train back home"_s;
    ASSERT_TRUE(finishNow(finalText));
    dictation.locale = u"sv-SE"_s;
    // A record made under en-US gives none under another locale anyway. Starting again under sv-SE
    // makes sure that the refusal comes from the dropped "um".
    live.resetTail();
    acceptFront();
    cleaner.script({ u"After lunch we took the train back home."_s });
    EXPECT_FALSE(finishNow(finalText));
}

// One row of a final text and a cleaner's answer that must not be joined to the front.
struct UnusableCase {
    const char* name;
    // The final text after the front; the cleaner's answer for the rest.
    const char16_t* rest;
    const char16_t* answer;
    const char16_t* state;
};

class TailFinishUnusableTest : public TailFinishTest, public ::testing::WithParamInterface<UnusableCase> { };

TEST_P(TailFinishUnusableTest, GivesNone)
{
    acceptFront();
    // Take-backs are set for all rows; the row with "no wait" is the one whose spoken text holds
    // such a correction.
    dictation.takeBacks.emplace(QStringList(), false);
    cleaner.script({ QString::fromUtf16(GetParam().answer), QString::fromUtf16(GetParam().state), Seconds(0) });
    EXPECT_EQ(finishNow(firstWords + u' ' + secondWords + u' ' + QString::fromUtf16(GetParam().rest)), std::nullopt);
}

// Two rows turn on the state: "timeout" and "rejected" refuse the answer whatever its text.
// "afterwards" starts with the letters of "after", so the last row shows that the continuation
// must match as a whole word, not as a prefix.
INSTANTIATE_TEST_SUITE_P(Rests, TailFinishUnusableTest,
    ::testing::Values(
        UnusableCase { "RestBeginsWithAComma", u"after lunch we left", u", after lunch we left.", u"cleaned" },
        UnusableCase { "RestBeginsWithAClosingQuote", u"after lunch we left", u"” After lunch we left.", u"cleaned" },
        UnusableCase { "BlankRest", u"after lunch we left", u" \n", u"cleaned" },
        UnusableCase { "ModelDroppedAWord", u"after lunch we left", u"After lunch, left.", u"cleaned" },
        UnusableCase { "ModelChangedAWord", u"after lunch we left", u"After dinner we left.", u"cleaned" },
        UnusableCase { "ModelTimedOut", u"after lunch we left", u"after lunch we left", u"timeout" },
        UnusableCase { "ModelRefused", u"after lunch we left", u"After lunch we left.", u"rejected" },
        UnusableCase { "TakeBackInTheRest", u"after lunch we left on Tuesday, no wait, Wednesday",
            u"After lunch we left on Wednesday.", u"cleaned" },
        UnusableCase { "ContinuationWordGrew", u"afterwards we left", u"Afterwards we left.", u"cleaned" }),
    [](const auto& info) { return std::string(info.param.name); });

// Each obstacle is set up alone and undone before the next, so each none has a single cause.
TEST_F(TailFinishTest, ATailThatCannotServeTheFinalTextGivesNone)
{
    EXPECT_FALSE(finishNow(spoken())); // no record
    acceptFront();
    // The final text no longer begins with the words that were cleaned, so the cleaned front does
    // not stand for it.
    EXPECT_FALSE(
        finishNow(u"so we met the old team at the station on Monday morning "_s + secondWords + u' ' + thirdWords));
    const QUuid capture = *dictation.currentCaptureID;
    dictation.currentCaptureID = QUuid::createUuid();
    EXPECT_FALSE(finishNow(spoken()));
    dictation.currentCaptureID = capture;
    for (const CleanupStyle style : { CleanupStyle::message, CleanupStyle::email }) {
        dictation.style = style;
        EXPECT_FALSE(finishNow(spoken()));
    }
    dictation.style = CleanupStyle::light;
    dictation.locale = u"en-GB"_s;
    EXPECT_FALSE(finishNow(spoken()));
    dictation.locale = u"en-US"_s;
    const Finish late = finish(spoken(), Seconds(0));
    runUntilIdle();
    EXPECT_FALSE(valueOf(late));
    // Has to come before the last finish, which is expected to succeed and may use the cleaner.
    EXPECT_TRUE(cleaner.runs().empty());
    // With everything put back the same record still serves: the refusals above did not use it up.
    ASSERT_TRUE(finishNow(spoken()));
}

TEST_F(TailFinishTest, NothingCleanedWhileRecordingGivesNone)
{
    settleThreeUtterances();
    speculativeCleaner.script({ u"no end mark in here at all"_s });
    ASSERT_TRUE(live.runTailCleanup(dictation.currentGeneration));
    runUntilIdle();
    // A record does exist here, so the none below comes from its having no cleaned front, not from
    // a missing record.
    ASSERT_TRUE(live.tail());
    EXPECT_FALSE(finishNow(spoken()));
    EXPECT_TRUE(cleaner.runs().empty());
}

TEST_F(TailFinishTest, StopWhileATailJobRunsWaitsForItsPiece)
{
    startFrontJob(Seconds(0.5));
    runUntilIdle();
    cleaner.script({ u"After lunch we took the train back home."_s });
    const Finish task = finish(spoken());
    // The job is due at 0.5 s: at 0.45 s the finish still waits, at 0.55 s it has the job's front
    // and its own rest.
    clock.advance(Seconds(0.45));
    EXPECT_FALSE(task.isFinished());
    clock.advance(Seconds(0.1));
    const std::optional<CleanupOutcome> outcome = valueOf(task);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->text, cleanedFront + u" After lunch we took the train back home."_s);
    // The wait for the job counts.
    EXPECT_GE(outcome->milliseconds, 500);
    EXPECT_LE(outcome->milliseconds, 520);
}

// The deadline is 4 s away, so the limit on waiting is a separate one. The steps to 1.45 s and
// 1.55 s lie on either side of it.
TEST_F(TailFinishTest, ATailJobStillRunningAfterOneAndAHalfSecondsIsCancelled)
{
    acceptFront();
    startSecondJob(Seconds(5));
    cleaner.script({ u"After lunch we took the train back home and we slept well that night."_s });
    const Finish task = finish(spoken(u"and we slept well that night"_s));
    clock.advance(Seconds(1.45));
    EXPECT_FALSE(task.isFinished());
    EXPECT_TRUE(live.hasTailJob());
    clock.advance(Seconds(0.1));
    EXPECT_FALSE(live.hasTailJob());
    const std::optional<CleanupOutcome> outcome = valueOf(task);
    ASSERT_TRUE(outcome);
    // Without the job's result the rest runs from the old front and takes in both later
    // utterances.
    EXPECT_EQ(
        outcome->text, cleanedFront + u" After lunch we took the train back home and we slept well that night."_s);
    // The cancelled job took nothing over.
    EXPECT_EQ(live.tail()->cleaned, cleanedFront);
}

// The nearer of the two limits ends the wait: 0.5 s here, before the 1.5 s. By then no time is
// left for the rest, so the cleaner is not asked.
TEST_F(TailFinishTest, WithTheDeadlineHalfASecondAwayTheJobIsCancelledThenAndNothingIsFinished)
{
    acceptFront();
    startSecondJob(Seconds(5));
    const Finish task = finish(spoken(u"and we slept well that night"_s), Seconds(0.5));
    clock.advance(Seconds(0.45));
    EXPECT_TRUE(live.hasTailJob());
    clock.advance(Seconds(0.1));
    EXPECT_FALSE(live.hasTailJob());
    EXPECT_EQ(valueOf(task), std::nullopt);
    EXPECT_TRUE(cleaner.runs().empty());
}

TEST_F(TailFinishTest, ABusySpeculativeCleanerGivesNone)
{
    acceptFront();
    speculativeCleaner.beBusyFor(Seconds(1));
    const Finish task = finish(spoken());
    // The finish gives up between 0.29 s and 0.34 s, long before the cleaner is free at 1 s or the
    // deadline comes at 4 s.
    clock.advance(Seconds(0.29));
    EXPECT_FALSE(task.isFinished());
    clock.advance(Seconds(0.05));
    EXPECT_EQ(valueOf(task), std::nullopt);
    EXPECT_TRUE(cleaner.runs().empty());
}

TEST_F(TailFinishTest, AnInjectedCleanupCleansTheRest)
{
    acceptFront();
    dictation.override = [](QString text, CleanupStyle, QString) -> QCoro::Task<CleanupOutcome> {
        co_return CleanupOutcome { text.replace(u"after"_s, u"After"_s) + u'.', u"cleaned"_s, 7, std::nullopt,
            std::nullopt };
    };
    // Busy far beyond the deadline, which shows that an injected cleanup does not wait for the
    // speculative cleaner.
    speculativeCleaner.beBusyFor(Seconds(10));
    const std::optional<CleanupOutcome> outcome = finishNow(spoken());
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->text, cleanedFront + u" After lunch we took the train back home."_s);
    EXPECT_TRUE(cleaner.runs().empty());
}

TEST_F(TailFinishTest, ACancelledFinishGivesNone)
{
    acceptFront();
    startSecondJob(Seconds(5));
    Finish task = finish(spoken());
    // At 0.2 s neither the 1.5 s limit nor the deadline has come, so the none is due to the
    // cancellation.
    clock.advance(Seconds(0.2));
    task.cancel();
    clock.advance(Seconds(0.1));
    EXPECT_EQ(valueOf(task), std::nullopt);
}

} // namespace
