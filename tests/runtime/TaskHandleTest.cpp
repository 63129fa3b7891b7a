/*
 * Runs spawned coroutines against a clock that moves only when a test advances it, and checks when
 * they start, how cancelling reaches them, who receives their result and which thread they resume
 * on. The usual path is to spawn, run the loop until idle so that the coroutine reaches its sleep,
 * advance the clock, and then read variables the coroutine captured by reference. Those variables
 * live on the test's stack, so the handles and the tasks have to be done with them before the test
 * returns.
 */
#include "runtime/Background.h"
#include "runtime/TaskHandle.h"
#include "support/Fixtures.h"

#include <QThread>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <thread>

using namespace cantomelle;
using namespace std::chrono_literals;

namespace {

class TaskHandleTest : public test::ManualClockTest {};

TEST_F(TaskHandleTest, SpawnedTaskStartsOnTheNextTurnOfTheLoop)
{
    std::vector<QString> steps;
    auto handle = spawn([&]() -> QCoro::Task<void> {
        steps.push_back(QStringLiteral("task"));
        co_return;
    });
    // Pushed before the loop has turned, so a task that began inside spawn would put "task" first
    // and fail the comparison.
    steps.push_back(QStringLiteral("after spawn"));
    EXPECT_TRUE(handle.isActive());
    test::runUntilIdle();
    EXPECT_EQ(steps, (std::vector<QString>{QStringLiteral("after spawn"), QStringLiteral("task")}));
    EXPECT_TRUE(handle.isFinished());
}

TEST_F(TaskHandleTest, CancelWakesASleepingTaskWithItsCancellationError)
{
    bool cancelled = false;
    bool finishedSleep = false;
    auto handle = spawn([&](CancelToken token) -> QCoro::Task<void> {
        try {
            co_await clock.sleepFor(10s, token);
            finishedSleep = true;
        } catch (const Cancelled&) {
            cancelled = true;
        }
    });
    // Nothing runs the loop between spawn and this call, so the one sleeper counted next shows
    // that advance itself lets a pending task start. One second of the ten leaves the sleep
    // unfinished.
    clock.advance(1s);
    EXPECT_EQ(clock.sleeperCount(), 1u);
    handle.cancel();
    test::runUntilIdle();
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(finishedSleep);
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

TEST_F(TaskHandleTest, ReplacingOrDestroyingAHandleCancelsItsTask)
{
    int cancellations = 0;
    auto sleeper = [&](CancelToken token) -> QCoro::Task<void> {
        try {
            co_await clock.sleepFor(5s, token);
        } catch (const Cancelled&) {
            ++cancellations;
        }
    };
    TaskHandle<> handle = spawn(sleeper);
    // The task has to be inside its try block before its handle goes, because the count rises only
    // in that catch.
    test::runUntilIdle();
    handle = spawn(sleeper);
    test::runUntilIdle();
    EXPECT_EQ(cancellations, 1);
    {
        // Moving hands the task over without cancelling it; the cancellation comes when scoped is
        // destroyed at the closing brace, taking the count from 1 to 2.
        TaskHandle<> scoped = std::move(handle);
    }
    test::runUntilIdle();
    EXPECT_EQ(cancellations, 2);
}

TEST_F(TaskHandleTest, ValueGivesTheResultOrRethrows)
{
    auto answer = spawn([&](CancelToken token) -> QCoro::Task<int> {
        co_await clock.sleepFor(1s, token);
        co_return 42;
    });
    // The co_return after the throw is never reached, but it is what makes this lambda a
    // coroutine. Without it the exception would leave the call itself instead of being kept in the
    // task.
    auto failing = spawn([]() -> QCoro::Task<int> {
        throw std::runtime_error("boom");
        co_return 0;
    });
    std::optional<int> got;
    QString error;
    // Waits for the two in turn, so failing has long ended by the time it is awaited: its
    // exception must be kept until somebody asks for it.
    spawnDetached([&]() -> QCoro::Task<void> {
        got = co_await answer.value();
        try {
            co_await failing.value();
        } catch (const std::runtime_error& e) {
            error = QString::fromUtf8(e.what());
        }
    });
    test::runUntilIdle();
    EXPECT_FALSE(got);
    clock.advance(1s);
    EXPECT_EQ(got, 42);
    EXPECT_EQ(error, QStringLiteral("boom"));
}

TEST_F(TaskHandleTest, EveryWaiterGetsTheWholeValue)
{
    auto answer = spawn([&](CancelToken token) -> QCoro::Task<QString> {
        co_await clock.sleepFor(1s, token);
        co_return QStringLiteral("the whole answer");
    });
    QStringList got;
    for (int waiter = 0; waiter < 2; ++waiter)
        spawnDetached([&]() -> QCoro::Task<void> { got << co_await answer.value(); });
    test::runUntilIdle();
    clock.advance(1s);
    // This waiter arrives after the task has finished and two others have read the value. It still
    // expects the full string, so no earlier waiter may move the result out.
    spawnDetached([&]() -> QCoro::Task<void> { got << co_await answer.value(); });
    test::runUntilIdle();
    EXPECT_EQ(got, QStringList(3, QStringLiteral("the whole answer")));
}

TEST_F(TaskHandleTest, ManualClockWakesSleepersInDeadlineOrderAndNeverEarly)
{
    std::vector<int> woke;
    auto sleepThenRecord = [&](int id, Seconds d) {
        // id and d are captured by value because the task starts on a later turn of the loop, when
        // the parameters of sleepThenRecord are gone.
        spawnDetached([&, id, d]() -> QCoro::Task<void> {
            co_await clock.sleepFor(d);
            woke.push_back(id);
        });
    };
    sleepThenRecord(3, 3s);
    sleepThenRecord(1, 1s);
    sleepThenRecord(2, 2s);
    sleepThenRecord(4, 2s); // same deadline: scheduling order
    test::runUntilIdle();
    clock.advance(999ms);
    EXPECT_TRUE(woke.empty());
    // 999 ms and 1001 ms make exactly 2 s, so a deadline equal to the current time counts as
    // reached, while the 3 s sleeper stays asleep.
    clock.advance(1001ms);
    EXPECT_EQ(woke, (std::vector<int>{1, 2, 4}));
    clock.advance(1s);
    EXPECT_EQ(woke, (std::vector<int>{1, 2, 4, 3}));
}

TEST_F(TaskHandleTest, ContinuationsRunBeforeTimeMovesOn)
{
    std::vector<double> wokeAt;
    spawnDetached([&]() -> QCoro::Task<void> {
        for (int i = 0; i < 3; ++i) {
            co_await clock.sleepFor(1s);
            wokeAt.push_back(clock.now().count());
        }
    });
    test::runUntilIdle();
    const double start = clock.now().count();
    // One jump covers three sleeps that are started one after another. The clock has to stop at
    // each deadline and run the coroutine there; going straight to 10 s would record 10 first and
    // set the next deadline at 11, out of reach.
    clock.advance(10s);
    ASSERT_EQ(wokeAt.size(), 3u);
    EXPECT_DOUBLE_EQ(wokeAt[0] - start, 1.0);
    EXPECT_DOUBLE_EQ(wokeAt[2] - start, 3.0);
}

// Says which thread ran the work and which one the coroutine resumed on.
QCoro::Task<int> sevenInBackground(QThread*& worker, QThread*& resumedOn)
{
    const int value = co_await runInBackground([&worker] {
        worker = QThread::currentThread();
        return 7;
    });
    resumedOn = QThread::currentThread();
    co_return value;
}

TEST_F(TaskHandleTest, RunInBackgroundResumesOnTheMainThread)
{
    QThread* worker = nullptr;
    QThread* resumedOn = nullptr;
    auto task = sevenInBackground(worker, resumedOn);
    EXPECT_EQ(test::waitFor(task), 7);
    EXPECT_NE(worker, QThread::currentThread());
    EXPECT_EQ(resumedOn, QThread::currentThread());
}

TEST_F(TaskHandleTest, RunInBackgroundCarriesTheWorkersException)
{
    // The lambda is called at once and its closure dies with the statement. That is fine for the
    // coroutine because it captures nothing.
    auto task = []() -> QCoro::Task<void> {
        co_await runInBackground([] { throw std::logic_error("disk"); });
    }();
    EXPECT_THROW(test::waitFor(task), std::logic_error);
}

} // namespace
