/*
 * Checks that a setting becomes the timeout scale only when the whole text is a number from 1 to
 * 20, and that the scale is 1 otherwise.
 */
#include "platform/AccessibilityTimeoutScale.h"

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

TEST(AccessibilityTimeoutScaleTest, onlyANumberFromOneToTwentyLengthensTheBounds)
{
    const std::pair<const char*, double> cases[] = {
        { "", 1 },
        { "8", 8 },
        { "1.5", 1.5 },
        { "20", 20 },
        { "0.5", 1 },
        { "0", 1 },
        { "-4", 1 },
        { "21", 1 },
        { "inf", 1 },
        { "nan", 1 },
        { "8 seconds", 1 },
    };
    for (const auto& [setting, scale] : cases) {
        // Names the setting in a failure message.
        SCOPED_TRACE(setting);
        EXPECT_DOUBLE_EQ(accessibilityTimeoutScaleFrom(setting), scale);
    }
}

} // namespace
} // namespace cantomelle
