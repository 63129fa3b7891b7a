/*
 * Runs a NoteStreamLifecycle against a begin step and an end step that the test can hold or make
 * fail, and counts how often each one runs. recordEnd notes how a task ended in an optional: empty
 * while it still runs, a null pointer after success, otherwise the exception. Running the event
 * loop until idle between the calls fixes which step has been reached when the next call comes.
 * Time moves by the manual clock, so the limit on a slow start is tested without waiting.
 */
#include "notecapture/NoteStreamLifecycle.h"

#include "runtime/OneShot.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/Warnings.h"
#include "support/notecapture/TaskEnding.h"

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

// A type of its own, so that a step's failure cannot be taken for Cancelled.
struct StepError {};

using test::recordEnd;

// False while the task is still running, so a hanging task does not pass as one that failed.
template <class E>
bool endedWith(const std::optional<std::exception_ptr>& ended)
{
    return ended && test::isError<E>(*ended);
}

// Steps the test lets end when it wants: a begin that is held, an end that fails on request.
class NoteStreamLifecycleTest : public test::ManualClockTest {
protected:
    // Takes the test as a parameter because a coroutine keeps its parameters in its own frame,
    // where they outlive the lambda call that started it.
    static QCoro::Task<void> beginStep(NoteStreamLifecycleTest* test)
    {
        // Counted before the gate, so a begin that is held counts as begun.
        ++test->begins;
        if (test->holdBegin)
            co_await test->beginGate;
        // Read after the gate opens, so a held begin can still fail.
        if (test->beginFails)
            throw StepError{};
    }
    static QCoro::Task<void> endStep(NoteStreamLifecycleTest* test)
    {
        // Counted before the throw, so a failed end counts as an attempt.
        ++test->ends;
        if (test->endFails)
            throw StepError{};
        // Makes this function a coroutine. Without it the exception would leave the call itself
        // and not arrive through the task.
        co_return;
    }

    // The steps read the flags below when they run, so a test may set them after the lifecycle is
    // built.
    NoteStreamLifecycle lifecycle{[this] { return beginStep(this); }, [this] { return endStep(this); }};
    OneShot<> beginGate;
    bool holdBegin = false;
    bool beginFails = false;
    bool endFails = false;
    int begins = 0;
    int ends = 0;
    std::optional<std::exception_ptr> started;
    std::optional<std::exception_ptr> stopped;
};

TEST_F(NoteStreamLifecycleTest, aStopBeforeTheStartNeverBeginsOrEnds)
{
    recordEnd(lifecycle.stop(), stopped);
    test::runUntilIdle();
    // The stop came first and is remembered: the start is cancelled without running its begin
    // step.
    recordEnd(lifecycle.start(), started);
    test::runUntilIdle();
    EXPECT_TRUE(stopped && !*stopped);
    EXPECT_TRUE(endedWith<Cancelled>(started));
    EXPECT_EQ(begins, 0);
    EXPECT_EQ(ends, 0);
}

TEST_F(NoteStreamLifecycleTest, aStopDuringASuccessfulBeginEndsOnceAfterIt)
{
    holdBegin = true;
    recordEnd(lifecycle.start(), started);
    test::runUntilIdle();
    recordEnd(lifecycle.stop(), stopped);
    test::runUntilIdle();
    // The stop waits for the begin: ending a stream that is still coming up would be out of order.
    EXPECT_EQ(ends, 0);
    beginGate.complete();
    test::runUntilIdle();
    EXPECT_EQ(ends, 1);
    // The begin itself succeeded, but its caller is told Cancelled because the stream was stopped
    // again.
    EXPECT_TRUE(endedWith<Cancelled>(started));
    EXPECT_TRUE(stopped && !*stopped);
}

TEST_F(NoteStreamLifecycleTest, aStopDuringAFailingBeginEndsNothing)
{
    holdBegin = true;
    beginFails = true;
    recordEnd(lifecycle.start(), started);
    test::runUntilIdle();
    recordEnd(lifecycle.stop(), stopped);
    beginGate.complete();
    test::runUntilIdle();
    EXPECT_EQ(ends, 0);
    // The caller gets the step's own error and not Cancelled, although a stop was waiting. The
    // stop succeeds, as there is nothing to end.
    EXPECT_TRUE(endedWith<StepError>(started));
    EXPECT_TRUE(stopped && !*stopped);
}

// A sound server that stays connected but never brings the stream up must not hold the stop
// for good: it gives up on the start, and stops the stream should it come up after all.
TEST_F(NoteStreamLifecycleTest, aStopGivesUpOnABeginThatDoesNotAnswer)
{
    const test::ExpectWarning logged { QStringLiteral("Meeting audio start given up") };
    holdBegin = true;
    recordEnd(lifecycle.start(), started);
    test::runUntilIdle();
    recordEnd(lifecycle.stop(), stopped);
    // Just short of the limit, so the stop must still be waiting. The next 0.01 s reaches it.
    clock.advance(NoteStreamLifecycle::startWait - Seconds(0.01));
    test::runUntilIdle();
    EXPECT_FALSE(stopped) << "a slow start still has its time";
    clock.advance(Seconds(0.01));
    test::runUntilIdle();
    EXPECT_TRUE(stopped && !*stopped);
    EXPECT_TRUE(endedWith<Cancelled>(started));
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(logged.seen(), 1);

    beginGate.complete();
    test::runUntilIdle();
    EXPECT_EQ(ends, 1) << "a stream that comes up after all is stopped";
}

TEST_F(NoteStreamLifecycleTest, aSecondStartIsRefusedAndTwoStopsEndOnce)
{
    recordEnd(lifecycle.start(), started);
    std::optional<std::exception_ptr> again;
    // Asked for before the loop has run the first start to its end. The second is refused, and the
    // first is not disturbed.
    recordEnd(lifecycle.start(), again);
    test::runUntilIdle();
    EXPECT_TRUE(started && !*started);
    EXPECT_TRUE(endedWith<Cancelled>(again));
    EXPECT_EQ(begins, 1);
    test::waitFor(lifecycle.stop());
    test::waitFor(lifecycle.stop());
    EXPECT_EQ(ends, 1);
}

TEST_F(NoteStreamLifecycleTest, aStreamTheServerEndedIsNotEndedAgain)
{
    test::waitFor(lifecycle.start());
    // Marks the stream as already ended, so the stop succeeds without the end step.
    lifecycle.setSystemStopped();
    test::waitFor(lifecycle.stop());
    EXPECT_EQ(ends, 0);
}

TEST_F(NoteStreamLifecycleTest, aFailedEndIsTriedAgainByTheNextStop)
{
    test::waitFor(lifecycle.start());
    endFails = true;
    // The error reaches the caller of the stop, and the stream still counts as running. That lets
    // the next stop run the end step again.
    EXPECT_THROW(test::waitFor(lifecycle.stop()), StepError);
    endFails = false;
    test::waitFor(lifecycle.stop());
    EXPECT_EQ(ends, 2);
}

} // namespace
} // namespace cantomelle
