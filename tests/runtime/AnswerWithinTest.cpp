/*
 * Tests the time limit put on an awaited answer, with the fixture's manual clock in place of real
 * waiting. Each test starts bounded, with a limit of 5 seconds and a fallback of -1, then
 * completes or fails the OneShot and looks at what arrived.
 */
#include "runtime/AnswerWithin.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

QCoro::Task<int> answerWhen(OneShot<int> answer)
{
    co_return co_await answer;
}

QCoro::Task<int> bounded(OneShot<int> answer, std::optional<int>& into)
{
    QCoro::Task<int> asked = answerWhen(answer);
    QCoro::Task<int> within = answerWithin(std::move(asked), Seconds(5.0), -1);
    const int value = co_await within;
    // Reached only when the wait gives a value, so `into` stays empty both while waiting and after
    // a failure.
    into = value;
    co_return value;
}

class AnswerWithinTest : public ManualClockTest {};

TEST_F(AnswerWithinTest, GivesTheAnswerThatCameInTime)
{
    OneShot<int> answer;
    std::optional<int> got;
    QCoro::Task<int> task = bounded(answer, got);
    clock.advance(Seconds(4.9));
    answer.complete(7);
    runUntilIdle();
    EXPECT_EQ(got, 7);
    // No sleeper may remain: the limit's own wait has to end with the answer.
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

TEST_F(AnswerWithinTest, GivesTheFallbackAtTheLimitAndDropsALateAnswer)
{
    OneShot<int> answer;
    std::optional<int> got;
    QCoro::Task<int> task = bounded(answer, got);
    clock.advance(Seconds(4.9));
    runUntilIdle();
    EXPECT_FALSE(got);
    // 4.9 and 0.1 together reach the limit of 5 exactly.
    clock.advance(Seconds(0.1));
    runUntilIdle();
    EXPECT_EQ(got, -1);
    answer.complete(7);
    runUntilIdle();
    EXPECT_EQ(got, -1);
}

TEST_F(AnswerWithinTest, PassesAFailureOn)
{
    OneShot<int> answer;
    std::optional<int> got;
    QCoro::Task<int> task = bounded(answer, got);
    answer.fail(std::make_exception_ptr(std::runtime_error("broken")));
    runUntilIdle();
    EXPECT_FALSE(got);
    // The failure is kept in the task and thrown to whoever waits for it.
    EXPECT_THROW(test::waitFor(task), std::runtime_error);
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

} // namespace
