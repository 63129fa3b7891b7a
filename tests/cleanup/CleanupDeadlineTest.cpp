/*
 * Drives the race between a model reply, a timeout and a cancellation under a manual clock, so
 * that no test waits in real time. Each test scripts the fake model's answer, starts
 * CleanupDeadline::run, moves the clock or drains the event loop, and then reads the outcome. A
 * reply goes through a check of its words before it is accepted, and the other endings fall back
 * to the spoken text. The tests also look at what stays behind: sleeping timers, model calls still
 * in progress and a second settling of the same race.
 */
#include "cleanup/CleanupDeadline.h"

#include "support/FakeLanguageModel.h"
#include "support/Fixtures.h"

#include "TextPrinter.h"

#include <gtest/gtest.h>

#include <thread>

using namespace cantomelle;
using namespace std::chrono_literals;
using Answer = test::FakeLanguageModel::Answer;

namespace {

// The leading "um" is the hesitation that a reply may drop when English fillers are allowed. Each
// other word has to survive.
const QString spoken = QStringLiteral("um so we meet at noon");

// The race writes its result into the fixture's members, so a test reads outcome after it has
// moved the clock or run the loop.
class CleanupDeadlineTest : public test::ManualClockTest {
protected:
    // Starts a race on the next turn of the loop; the handle's token is the caller's.
    TaskHandle<> startRace(Seconds timeout, bool allowEnglishFillers = true)
    {
        // The captures of a coroutine lambda live in the closure object and not in the coroutine
        // frame, so the closure has to outlive the run. Tests advance the clock right after this
        // call and still expect the full delay as elapsed time, which needs the race to start
        // before time moves.
        return spawn([this, timeout, allowEnglishFillers](CancelToken token) -> QCoro::Task<void> {
            CleanupDeadline::Operation call = operation();
            outcome = co_await CleanupDeadline::run(
                spoken, timeout, allowEnglishFillers, std::nullopt, std::move(call), token);
            // Reached once run() has returned. A race that settled twice would show up as a count
            // of 2.
            ++settled;
        });
    }

    CleanupDeadline::Operation operation()
    {
        // The shared pointer is captured by value, so the session stays alive as long as the
        // operation does, even when the race has ended before the model call.
        return [session = session](CancelToken token) {
            return session->respond(QStringLiteral("prompt"), GenerationOptions {}, token);
        };
    }

    // Declared ahead of session, which is made from it. Members are destroyed in reverse order, so
    // the fixture lets go of its session first.
    test::FakeLanguageModel model;
    std::shared_ptr<LanguageModelSession> session = model.makeSession(QStringLiteral("instructions"));
    std::optional<CleanupOutcome> outcome;
    int settled = 0;
};

TEST_F(CleanupDeadlineTest, ReplyThatKeepsTheWordsIsAccepted)
{
    model.script(Answer::reply(QStringLiteral("So we meet at noon."), 1.25s));
    const TaskHandle<> race = startRace(4s);
    clock.advance(1.25s);
    ASSERT_TRUE(outcome);
    // The missing "um", the capital and the full stop are all tolerated. The time is that of the
    // manual clock: 1.25 s gives 1250.
    EXPECT_EQ(*outcome, (CleanupOutcome { QStringLiteral("So we meet at noon."), QStringLiteral("cleaned"), 1250 }));
    EXPECT_EQ(clock.sleeperCount(), 0u) << "the timer is cancelled";
}

TEST_F(CleanupDeadlineTest, ReplyThatDropsAWordIsRefusedWithTheReplyAsCandidate)
{
    // Here "so" is gone as well as "um". It isn't a filler, so the whole reply is refused.
    model.script(Answer::reply(QStringLiteral("We meet at noon."), 0.5s));
    const TaskHandle<> race = startRace(4s);
    clock.advance(0.5s);
    ASSERT_TRUE(outcome);
    // The outcome carries the spoken text as its result and keeps the refused reply in the fourth
    // field.
    EXPECT_EQ(
        *outcome, (CleanupOutcome { spoken, QStringLiteral("rejected"), 500, QStringLiteral("We meet at noon.") }));
}

TEST_F(CleanupDeadlineTest, OutsideEnglishADroppedHesitationIsRefused)
{
    model.script(Answer::reply(QStringLiteral("So we meet at noon.")));
    // The same reply is accepted in the first test. With fillers not allowed, the lost "um" counts
    // as a lost word.
    const TaskHandle<> race = startRace(4s, false);
    test::runUntilIdle();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->state, QStringLiteral("rejected"));
    // The reply has no delay and the clock never moves, so no time has passed.
    EXPECT_EQ(outcome->milliseconds, 0);
}

TEST_F(CleanupDeadlineTest, ModelFailureIsNamed)
{
    model.script(Answer::fail(LanguageModelError::enumerationCase("GenerationError", "rateLimited", true), 0.2s));
    const TaskHandle<> race = startRace(4s);
    clock.advance(0.2s);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome,
        (CleanupOutcome {
            spoken, QStringLiteral("failed"), 200, std::nullopt, QStringLiteral("GenerationError.rateLimited") }));
}

TEST_F(CleanupDeadlineTest, ReplyAfterTheDeadlineIsDropped)
{
    // The reply is due one second after the timeout, and the fake model keeps working although it
    // is told to stop.
    model.script(Answer::reply(QStringLiteral("So we meet at noon."), 5s).ignoringCancellation());
    const TaskHandle<> race = startRace(4s);
    clock.advance(4s);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, (CleanupOutcome { spoken, QStringLiteral("timeout"), 4000 }));
    EXPECT_EQ(model.callsInProgress(), 1) << "the model goes on";
    // Reaches the 5 s mark, where the model call ends. Its reply must not change the outcome or
    // settle the race again.
    clock.advance(1s);
    EXPECT_EQ(model.callsInProgress(), 0);
    EXPECT_EQ(settled, 1);
    EXPECT_EQ(outcome->state, QStringLiteral("timeout"));
}

TEST_F(CleanupDeadlineTest, TimeoutAsksTheModelToStop)
{
    model.script(Answer::reply(QStringLiteral("So we meet at noon."), 5s));
    const TaskHandle<> race = startRace(4s);
    clock.advance(4s);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->state, QStringLiteral("timeout"));
    // Without ignoringCancellation() the call ends at the 4 s mark, one second before its reply
    // was due.
    EXPECT_EQ(model.callsInProgress(), 0);
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

TEST_F(CleanupDeadlineTest, ReplyDueWithTheTimeoutWinsBecauseTheWorkerStartsFirst)
{
    // Both sleeps end at exactly 4 s, so the order in which they were started decides. Starting
    // the timer ahead of the model call would turn this result into a timeout.
    model.script(Answer::reply(QStringLiteral("So we meet at noon."), 4s));
    const TaskHandle<> race = startRace(4s);
    clock.advance(4s);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->state, QStringLiteral("cleaned"));
}

TEST_F(CleanupDeadlineTest, CancellationSettlesTheRace)
{
    model.script(Answer::reply(QStringLiteral("So we meet at noon."), 5s).ignoringCancellation());
    TaskHandle<> race = startRace(4s);
    clock.advance(1s);
    race.cancel();
    test::runUntilIdle();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, (CleanupOutcome { spoken, QStringLiteral("cancelled"), 1000 }));
    // Moves from 1 s to 11 s, past both the 4 s timeout and the reply due at 5 s.
    clock.advance(10s);
    EXPECT_EQ(settled, 1) << "neither the late reply nor the timer settles it again";
    EXPECT_EQ(outcome->state, QStringLiteral("cancelled"));
}

TEST_F(CleanupDeadlineTest, CancellationFromAnotherThreadSettlesOnTheMainThread)
{
    model.script(Answer::never());
    TaskHandle<> race = startRace(4s);
    // Lets the race begin first. Otherwise the token would already be cancelled at the start,
    // which is the case of the next test.
    test::runUntilIdle();
    // The join makes sure the cancellation has been requested before the loop runs again. The
    // outcome is then read on the thread that runs the loop.
    std::thread([token = race.token()] { token.cancel(); }).join();
    test::runUntilIdle();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->state, QStringLiteral("cancelled"));
    // The scripted answer never comes, so the hung call has to be released by hand before the
    // fixture goes away.
    model.endHungCalls();
}

TEST_F(CleanupDeadlineTest, CancelledCallerStartsNeitherTask)
{
    CancelToken cancelled;
    cancelled.cancel();
    // Calls run() directly, since startRace() would pass on the token of its own task and not the
    // cancelled one.
    auto task = test::awaitInto(CleanupDeadline::run(spoken, 4s, true, std::nullopt, operation(), cancelled), outcome);
    test::runUntilIdle();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, (CleanupOutcome { spoken, QStringLiteral("cancelled"), 0 }));
    // No prompt and no sleeper means that neither the model call nor the timer was begun.
    EXPECT_TRUE(model.sessions()[0].prompts.isEmpty());
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

TEST_F(CleanupDeadlineTest, CancellingAfterTheReplyChangesNothing)
{
    model.script(Answer::reply(QStringLiteral("So we meet at noon."), 1s));
    TaskHandle<> race = startRace(4s);
    clock.advance(1s);
    // The race settled at 1 s, so this cancel comes too late. The clock then passes the 4 s
    // timeout to show that the timer has no effect either.
    race.cancel();
    clock.advance(5s);
    EXPECT_EQ(settled, 1);
    EXPECT_EQ(outcome->state, QStringLiteral("cleaned"));
}

// A take-back the transcript still holds, which the model may carry out itself.
struct TakeBackReplyCase {
    const char16_t* original;
    const char16_t* reply;
    const char* state;
};

// GoogleTest uses this to print the parameter; the reply alone tells the rows apart.
std::ostream& operator<<(std::ostream& os, const TakeBackReplyCase& c)
{
    return os << '"' << QString::fromUtf16(c.reply).toStdString() << '"';
}

class CleanupDeadlineTakeBackTest : public test::ManualClockTest,
                                    public ::testing::WithParamInterface<TakeBackReplyCase> { };

TEST_P(CleanupDeadlineTakeBackTest, ReplyThatCarriesOutATakeBack)
{
    test::FakeLanguageModel model;
    const std::shared_ptr<LanguageModelSession> session = model.makeSession(QStringLiteral("instructions"));
    model.script(Answer::reply(QString::fromUtf16(GetParam().reply)));
    // Declared before the task that fills it, so it is destroyed after that task.
    std::optional<CleanupOutcome> outcome;
    CleanupDeadline::Operation call = [session](CancelToken token) {
        return session->respond(QStringLiteral("p"), GenerationOptions {}, token);
    };
    // Passing a take-back context, where the other tests pass std::nullopt, is what lets a reply
    // leave out the withdrawn words.
    auto race = test::awaitInto(CleanupDeadline::run(QString::fromUtf16(GetParam().original), 4s, true,
                                    SpokenTakeBack::Context({}, false), std::move(call), CancelToken {}),
        outcome);
    test::runUntilIdle();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->state, QString::fromUtf8(GetParam().state));
}

// For "Tuesday, no wait, Wednesday" the reply may drop "Tuesday" and the cue, but it may not bring
// in "Thursday". "$25" may not turn into "25$", since the amount must stay as spoken. The last row
// has no cue, so dropping "on Tuesday" is a plain loss of words.
INSTANTIATE_TEST_SUITE_P(Replies, CleanupDeadlineTakeBackTest,
    ::testing::Values(TakeBackReplyCase { u"let's meet on Tuesday, no wait, Wednesday at noon",
                          u"Let's meet on Wednesday at noon.", "cleaned" },
        TakeBackReplyCase { u"the total is $20, no wait, $25", u"The total is $25.", "cleaned" },
        TakeBackReplyCase { u"the total is $20, no wait, $25", u"The total is 25$.", "rejected" },
        TakeBackReplyCase {
            u"let's meet on Tuesday, no wait, Wednesday at noon", u"Let's meet on Thursday at noon.", "rejected" },
        TakeBackReplyCase { u"let's meet on Tuesday at noon", u"Let's meet at noon.", "rejected" }));

// The reply carries out the correction properly, yet without a context the dropped words count as
// missing.
TEST_F(CleanupDeadlineTest, WithoutTakeBacksACarriedOutTakeBackIsRefused)
{
    model.script(Answer::reply(QStringLiteral("Let's meet on Wednesday.")));
    auto race = test::awaitInto(CleanupDeadline::run(QStringLiteral("let's meet on Tuesday, no wait, Wednesday"), 4s,
                                    true, std::nullopt, operation(), CancelToken {}),
        outcome);
    test::runUntilIdle();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->state, QStringLiteral("rejected"));
}

TEST(WholeMillisecondsTest, Truncates)
{
    EXPECT_EQ(wholeMilliseconds(Seconds { 0.3 }), 300);
    // In double arithmetic this difference is about 0.29999999999995, or 299.99999999995 ms. Bare
    // truncation would give 299, so the conversion has to absorb such tiny errors.
    EXPECT_EQ(wholeMilliseconds(Seconds { 1000.3 } - Seconds { 1000.0 }), 300);
    // 1.9 ms gives 1, which shows that the tolerance doesn't amount to rounding.
    EXPECT_EQ(wholeMilliseconds(Seconds { 0.0019 }), 1);
    EXPECT_EQ(wholeMilliseconds(Seconds { 0 }), 0);
}

} // namespace
