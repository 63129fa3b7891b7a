/*
 * Checks how jobs on the accessibility thread are timed: the budget runs anew from each answered
 * call, not from the start of the job. Calls passes control between the job and the main thread
 * with two semaphores, while the test moves a manual clock, so the limits are exact on a machine
 * of any speed.
 */
#include "platform/AccessibilityThread.h"

#include "support/EventLoop.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <semaphore>

namespace cantomelle::test {
namespace {

struct ThreadOnly {
    AccessibilityThread accessibility;
    AccessibilityThread& thread() { return accessibility; }
};

// Calls of a job that answer when the test lets them.
class Calls {
public:
    // On the accessibility thread.
    void call()
    {
        // Tells the test that the job is inside a call before blocking. callAnswered() follows the
        // answer, as it is what restarts the budget.
        m_asked.release();
        m_answer.acquire();
        AccessibilityThread::callAnswered();
    }
    // On the main thread: waits until the job is in a call.
    void awaitCall() { m_asked.acquire(); }
    void answer() { m_answer.release(); }

private:
    std::binary_semaphore m_asked{0};
    std::binary_semaphore m_answer{0};
};

class AccessibilityThreadTest : public ManualClockTest {
protected:
    static constexpr Seconds budget{0.25};
    Calls calls;
    // Declared after `calls`, so the thread goes before the semaphores its job uses.
    ThreadOnly client;
};

TEST_F(AccessibilityThreadTest, AJobOfManyCallsEndsWhenEachIsAnsweredWithinTheBudget)
{
    HeldWorker held;
    const auto work = [this] {
        for (int i = 0; i < 4; ++i)
            calls.call();
        return 42;
    };
    std::optional<std::optional<int>> result;
    auto task = awaitInto(runOnAccessibilityThread(client, budget, work), result);
    for (int i = 0; i < 4; ++i) {
        // From the second round on, this also ensures that the previous callAnswered() has run
        // before the clock moves.
        calls.awaitCall();
        // Four calls take 0.8 s in all, far over the 0.25 s budget, but each stays below it.
        clock.advance(Seconds(0.2));
        EXPECT_FALSE(result) << "the job had taken " << 0.2 * (i + 1) << " s, each call 0.2 s";
        calls.answer();
    }
    ASSERT_TRUE(processEventsUntil([&] { return result.has_value(); }, 10000));
    EXPECT_EQ(*result, 42);
}

TEST_F(AccessibilityThreadTest, AJobIsGivenUpOneBudgetAfterItsLastAnswerAndToldSo)
{
    HeldWorker held;
    std::atomic<bool> toldAbandoned{false};
    const auto work = [this, &toldAbandoned] {
        calls.call();
        calls.call();
        toldAbandoned.store(AccessibilityThread::currentJobAbandoned());
        return 1;
    };
    std::optional<std::optional<int>> result;
    auto task = awaitInto(runOnAccessibilityThread(client, budget, work), result);
    calls.awaitCall();
    clock.advance(Seconds(0.2));
    calls.answer();
    calls.awaitCall();
    // 0.24 s after the last answer the job is still waited for; the further 0.01 s reaches the
    // budget.
    clock.advance(budget - Seconds(0.01));
    EXPECT_FALSE(result) << "within one budget of the last answer";
    clock.advance(Seconds(0.01));
    ASSERT_TRUE(result) << "given up one budget after the last answer";
    // The outer optional says the wait has ended, the empty inner one that the job gave no value
    // in time.
    EXPECT_FALSE(*result);
    // The job is still blocked in its second call and must be let go before it can see that it was
    // abandoned.
    calls.answer();
    EXPECT_TRUE(processEventsUntil([&] { return toldAbandoned.load(); }, 10000));
}

} // namespace
} // namespace cantomelle::test
