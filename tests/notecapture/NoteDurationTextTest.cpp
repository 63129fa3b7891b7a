/*
 * Checks how a number of seconds is written as a clock, from a table of values and texts.
 */
#include "notecapture/NoteDurationText.h"

#include <gtest/gtest.h>

#include <limits>

using namespace cantomelle;

namespace {

struct DurationCase {
    double seconds;
    const char* text;
};

class NoteDurationTextTest : public ::testing::TestWithParam<DurationCase> { };

TEST_P(NoteDurationTextTest, ReadsAsAClock)
{
    EXPECT_EQ(noteDurationText(GetParam().seconds), QString::fromUtf8(GetParam().text));
}

// Fractions are cut, so 59.9 gives 0:59. Hours appear from 3600 on: 3723 is 3600 + 2 * 60 + 3, or
// 1:02:03. Negative, NaN and infinite values give 0:00.
INSTANTIATE_TEST_SUITE_P(Cases, NoteDurationTextTest,
    ::testing::Values(DurationCase { -5, "0:00" }, DurationCase { 0, "0:00" }, DurationCase { 59.9, "0:59" },
        DurationCase { 42, "0:42" }, DurationCase { 3599, "59:59" }, DurationCase { 3600, "1:00:00" },
        DurationCase { 3723, "1:02:03" }, DurationCase { 14400, "4:00:00" }, DurationCase { 36000, "10:00:00" },
        DurationCase { std::numeric_limits<double>::quiet_NaN(), "0:00" },
        DurationCase { std::numeric_limits<double>::infinity(), "0:00" }));

} // namespace
