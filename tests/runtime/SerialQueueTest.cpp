/*
 * Checks that SerialQueue runs its pieces one after another in the order given, and that a piece
 * which throws does not hold up the next. waitFor gives a piece's result or rethrows its
 * exception.
 */
#include "runtime/SerialQueue.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>

using namespace cantomelle;

namespace {

TEST(SerialQueueTest, RunsOnePieceAtATimeInTheOrderAsked)
{
    SerialQueue queue;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> firstDone = false;
    std::atomic<bool> secondStarted = false;
    bool secondSawFirstDone = false;

    auto first = queue.run([&] {
        const test::HeldWorker held;
        released.wait();
        firstDone = true;
        return 1;
    });
    auto second = queue.run([&] {
        secondStarted = true;
        secondSawFirstDone = firstDone;
        return 2;
    });
    // The first piece is still blocked, so a queue that ran pieces side by side would have started
    // the second by now.
    test::runUntilIdle();
    EXPECT_FALSE(secondStarted) << "the second piece ran beside the first";
    // Must come before waitFor(first), which cannot finish while that piece is blocked.
    release.set_value();

    EXPECT_EQ(test::waitFor(first), 1);
    EXPECT_EQ(test::waitFor(second), 2);
    EXPECT_TRUE(secondSawFirstDone);
}

TEST(SerialQueueTest, AFailingPieceHandsTheQueueOn)
{
    SerialQueue queue;
    auto failing = queue.run([]() -> int { throw std::runtime_error("broken"); });
    auto next = queue.run([] { return 7; });
    EXPECT_THROW(test::waitFor(failing), std::runtime_error);
    EXPECT_EQ(test::waitFor(next), 7);
}

} // namespace
