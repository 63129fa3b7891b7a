/*
 * Checks that the real clock counts from the right epoch, does not run backwards, and is the one
 * in use by default.
 */
#include "runtime/QtClock.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace cantomelle;

namespace {

TEST(QtClockTest, DateCountsFrom2001AndNowIsMonotonic)
{
    QtClock clock;
    // 978307200 is the Unix time of the start of 2001 in UTC.
    const double expected = double(QDateTime::currentSecsSinceEpoch()) - 978307200.0;
    EXPECT_NEAR(clock.date(), expected, 5.0);
    const Seconds a = clock.now();
    const Seconds b = clock.now();
    EXPECT_LE(a, b);
}

TEST(QtClockTest, SystemClockIsCurrentUntilAnotherIsInstalled)
{
    // Installing returns the clock installed before, null if there was none.
    Clock* before = Clock::install(nullptr);
    EXPECT_EQ(before, nullptr);
    EXPECT_NE(dynamic_cast<QtClock*>(&Clock::current()), nullptr);
}

} // namespace
