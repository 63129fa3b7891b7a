/*
 * Checks that a OneShot delivers one result to the coroutine awaiting it: a value, or a
 * cancellation raised as an exception. Copies of a shot refer to the same result, so a test
 * completes its own copy while the coroutine awaits another.
 */
#include "runtime/OneShot.h"
#include "support/EventLoop.h"

#include <QThread>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <array>
#include <thread>

using namespace cantomelle;

namespace {

// The shot is taken by value, so the coroutine keeps its own copy while suspended. The two
// references must outlive it.
QCoro::Task<void> awaitInto(OneShot<int> shot, std::vector<int>& got, QThread*& resumedOn)
{
    got.push_back(co_await shot);
    resumedOn = QThread::currentThread();
}

TEST(OneShotTest, ResumesOnceOnTheMainThreadWhicheverThreadCompletesIt)
{
    OneShot<int> shot;
    std::vector<int> got;
    QThread* resumedOn = nullptr;
    auto task = awaitInto(shot, got, resumedOn);

    std::array<bool, 4> accepted {}; // one byte each: vector<bool> would share words between threads
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, i] { accepted[i] = shot.complete(i); });
    for (auto& t : threads)
        t.join();
    EXPECT_FALSE(shot.complete(99));
    EXPECT_EQ(std::count(accepted.begin(), accepted.end(), true), 1);

    EXPECT_TRUE(got.empty()) << "the awaiter resumes on a later turn of the main loop";
    test::runUntilIdle();
    ASSERT_EQ(got.size(), 1u);
    // Each thread offers its own index, so the value received names the thread whose call must
    // have returned true.
    EXPECT_TRUE(accepted[std::size_t(got[0])]);
    EXPECT_EQ(resumedOn, QThread::currentThread());
}

TEST(OneShotTest, CompletedBeforeAwaitGivesItsValueAtOnce)
{
    OneShot<int> shot;
    shot.complete(5);
    std::vector<int> got;
    QThread* resumedOn = nullptr;
    auto task = awaitInto(shot, got, resumedOn);
    // No turn of the event loop is needed: the value is there before awaitInto returns.
    EXPECT_EQ(got, std::vector<int>{5});
}

TEST(OneShotTest, FailureAndCancellationReachTheAwaiter)
{
    OneShot<> shot;
    CancelToken token;
    auto registration = shot.cancelOn(token);
    bool cancelled = false;
    // The lambda takes its state as parameters, which are kept in the coroutine. Captures would
    // live in the closure, and that temporary ends with this statement.
    auto task = [](OneShot<> s, bool& flag) -> QCoro::Task<void> {
        try {
            co_await s;
        } catch (const Cancelled&) {
            flag = true;
        }
    }(shot, cancelled);
    token.cancel();
    // Cancelling has already settled the shot, so a later completion is turned down.
    EXPECT_FALSE(shot.complete());
    test::runUntilIdle();
    EXPECT_TRUE(cancelled);
}

} // namespace
