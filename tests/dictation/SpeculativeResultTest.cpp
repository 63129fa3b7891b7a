/*
 * Checks when two keys count as the same and what a cancel leaves behind. The equality test copies
 * one shared key and changes a single field per copy, so a field missing from the comparison fails
 * on its own line. The cancel test runs on a manual clock, with a real coroutine task asleep
 * inside the result.
 */
#include "dictation/SpeculativeResult.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

const QUuid id = QUuid::createUuid();
const SpeculativeResult::Key key { id, QStringLiteral("see you at the café"), QStringLiteral("see you at the café"),
    CleanupStyle::light, QStringLiteral("en-US") };

TEST(SpeculativeResultKey, EqualOnlyWhenAllFiveFieldsAre)
{
    // An e followed by U+0301 looks like é but is two code units instead of one, so a plain
    // QString comparison would call these texts different.
    auto decomposed = key;
    decomposed.raw = QStringLiteral("see you at the cafe\u0301");
    decomposed.text = decomposed.raw;
    EXPECT_EQ(decomposed, key) << "canonically equivalent texts are equal";

    auto raw = key;
    raw.raw += QLatin1Char('.');
    EXPECT_NE(raw, key);
    auto text = key;
    text.text = QStringLiteral("see you at the café ☕");
    EXPECT_NE(text, key);
    auto style = key;
    style.style = CleanupStyle::message;
    EXPECT_NE(style, key);
    auto locale = key;
    locale.locale = QStringLiteral("en-GB");
    EXPECT_NE(locale, key);
    auto other = key;
    other.id = QUuid::createUuid();
    EXPECT_NE(other, key);
}

class SpeculativeResultTest : public test::ManualClockTest { };

TEST_F(SpeculativeResultTest, CancelStopsTheTaskAndForgetsTheKey)
{
    SpeculativeResult result;
    result.key = key;
    // The test keeps its own shared pointer, so it can still ask the task whether it finished
    // after the cancel has cleared result.task.
    auto task
        = std::make_shared<TaskHandle<CleanupOutcome>>(spawn([](CancelToken token) -> QCoro::Task<CleanupOutcome> {
              co_await cantomelle::clock().sleepFor(Seconds(10), token);
              co_return CleanupOutcome { QStringLiteral("late"), QStringLiteral("cleaned") };
          }));
    result.task = task;
    test::runUntilIdle();

    result.cancel();
    test::runUntilIdle();
    EXPECT_FALSE(result.key);
    EXPECT_FALSE(result.task);
    EXPECT_TRUE(task->isFinished()) << "the sleep ended at the cancel, not after 10 s";
}

} // namespace
