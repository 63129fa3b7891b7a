/*
 * Checks the small text rules behind the live preview: when a new text differs from the old one by
 * a single end mark, and whether a text holds combining marks. It also checks that LiveText
 * signals only real changes.
 */
#include "dictation/PreviewTextChecks.h"
#include "dictation/LiveText.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

struct EndMarkCase {
    const char* oldText;
    const char* newText;
    bool addsOnlyEndMark;
};

class EndMarkTest : public ::testing::TestWithParam<EndMarkCase> { };

TEST_P(EndMarkTest, OnlyOneEndMarkAfterALetterOrDigit)
{
    EXPECT_EQ(addsOnlyEndMark(QString::fromUtf8(GetParam().oldText), QString::fromUtf8(GetParam().newText)),
        GetParam().addsOnlyEndMark);
}

// The mark must follow a letter or digit directly, so a comma, a space or an empty text before it
// fails. An "e" followed by the combining accent U+0301 still counts as a letter. "help." fails
// because it does not begin with "hello".
INSTANTIATE_TEST_SUITE_P(Cases, EndMarkTest,
    ::testing::Values(EndMarkCase { "hello there", "hello there.", true }, EndMarkCase { "is it", "is it?", true },
        EndMarkCase { "room 12", "room 12!", true }, EndMarkCase { "caf\u00e9", "caf\u00e9.", true },
        EndMarkCase { "cafe\u0301", "cafe\u0301.", true }, EndMarkCase { "hello", "hello..", false },
        EndMarkCase { "hello,", "hello,.", false }, EndMarkCase { "hello ", "hello .", false },
        EndMarkCase { "", ".", false }, EndMarkCase { "hello", "hello;", false },
        EndMarkCase { "hello", "hello", false }, EndMarkCase { "hello", "help.", false }));

TEST(NonBaseCharacterTest, CombiningMarksAnywhereInTheText)
{
    EXPECT_FALSE(containsNonBaseCharacter(QString()));
    // Here the accented letter is one precomposed character; the next line spells it as "e" plus a
    // combining accent.
    EXPECT_FALSE(containsNonBaseCharacter(QStringLiteral("caf\u00e9")));
    EXPECT_TRUE(containsNonBaseCharacter(QStringLiteral("cafe\u0301 noir")));
    // A Devanagari letter with a vowel sign: marks that take up space of their own count too.
    EXPECT_TRUE(containsNonBaseCharacter(QString::fromUtf8("\u0915\u093f")));
}

TEST(LiveTextTest, SettingTheSameTextPublishesNothing)
{
    LiveText live;
    QSignalSpy spy(&live, &LiveText::textChanged);
    live.setText(QStringLiteral("hello"));
    live.setText(QStringLiteral("hello"));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(live.text(), QStringLiteral("hello"));
}

} // namespace
