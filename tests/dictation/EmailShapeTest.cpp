/*
 * Checks when a dictated text counts as an email, and which writing surface goes with each cleanup
 * style. The email cases sit on both sides of the limits: 8 words against 7 with a greeting and a
 * sign-off, and 20 against 19 with a named greeting alone.
 */
#include "dictation/EmailShape.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

struct EmailShapeCase {
    // Holds spaces and commas, so it is printed with a failure and not used as the test's name.
    const char* name;
    QString text;
    QString locale;
    bool email;
};

class EmailShapeTest : public ::testing::TestWithParam<EmailShapeCase> { };

TEST_P(EmailShapeTest, GreetingAndSignOffOrALongNamedGreeting)
{
    EXPECT_EQ(isShapedLikeEmail(GetParam().text, GetParam().locale), GetParam().email) << GetParam().name;
}

// Shared by the English and the French row, so those two differ in nothing but the locale.
const QString eightWords = QStringLiteral("Hi Sam, the report is attached. Thanks, Alex");

// Changing a word in these texts can move a case across its limit: dropping "quarterly" is all
// that separates the 20-word row from the 19-word one.
INSTANTIATE_TEST_SUITE_P(Texts, EmailShapeTest,
    ::testing::Values(EmailShapeCase { "greeting and sign-off, 8 words", eightWords, QStringLiteral("en-US"), true },
        EmailShapeCase { "the same shape in 7 words", QStringLiteral("Hi Sam, report is attached. Thanks, Alex"),
            QStringLiteral("en-US"), false },
        EmailShapeCase { "French dictation", eightWords, QStringLiteral("fr-FR"), false },
        EmailShapeCase { "line breaks count as white space",
            QStringLiteral("Hi Sam,\nthe report is attached.\n\nThanks,\nAlex"), QStringLiteral("en-GB"), true },
        EmailShapeCase { "20 words, named greeting, no sign-off",
            QStringLiteral("Hi Sam, I wanted to let you know that the quarterly report is finished and "
                           "it is on your desk"),
            QStringLiteral("en-US"), true },
        EmailShapeCase { "19 words, named greeting, no sign-off",
            QStringLiteral("Hi Sam, I wanted to let you know that the report is finished and it is "
                           "on your desk"),
            QStringLiteral("en-US"), false },
        EmailShapeCase { "no greeting",
            QStringLiteral("The report is attached and I will send the rest tomorrow. Alex"), QStringLiteral("en-US"),
            false }));

TEST(SurfaceForStyle, FixedTable)
{
    // Unchanged and light share the plain surface; the other styles listed here have a surface of
    // their own.
    EXPECT_EQ(surfaceForStyle(CleanupStyle::unchanged), WritingSurface::plain);
    EXPECT_EQ(surfaceForStyle(CleanupStyle::light), WritingSurface::plain);
    EXPECT_EQ(surfaceForStyle(CleanupStyle::email), WritingSurface::email);
    EXPECT_EQ(surfaceForStyle(CleanupStyle::message), WritingSurface::message);
    EXPECT_EQ(surfaceForStyle(CleanupStyle::social), WritingSurface::social);
    EXPECT_EQ(surfaceForStyle(CleanupStyle::notes), WritingSurface::notes);
}

} // namespace
