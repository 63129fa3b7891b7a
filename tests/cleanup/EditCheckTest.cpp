/*
 * Pins down when a cleaned-up edit still counts as the speaker's own words, and checks the smaller
 * helpers for tokens, number signs and capitals. Each table row goes through the same check twice,
 * once in English mode and once in the other mode, because the two may disagree. The tables cover
 * plain edits, wordless text, stretches that must survive exactly, quotes, and Han with kana.
 * Limits that need text built at run time have their own tests at the end.
 */
#include "cleanup/EditCheck.h"

#include "TextCase.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

// An original, an edit, and whether the edit keeps the words in the English mode and in
// the other mode.
struct EditCase {
    const char16_t* original;
    const char16_t* edited;
    // Expected result when the third argument of keepsOriginalWords is true; keepsOther is the
    // result for false.
    bool keepsEnglish;
    bool keepsOther;
};

// GoogleTest prints a failing parameter through this operator, so a failure shows both texts
// instead of raw pointers.
std::ostream& operator<<(std::ostream& os, const EditCase& c)
{
    return os << '"' << QString::fromUtf16(c.original).toStdString() << "\" → \""
              << QString::fromUtf16(c.edited).toStdString() << '"';
}

class KeepsOriginalWordsTest : public ::testing::TestWithParam<EditCase> { };

TEST_P(KeepsOriginalWordsTest, InBothModes)
{
    const QString original = QString::fromUtf16(GetParam().original);
    const QString edited = QString::fromUtf16(GetParam().edited);
    EXPECT_EQ(CleanupRepair::keepsOriginalWords(original, edited, true), GetParam().keepsEnglish) << "English";
    EXPECT_EQ(CleanupRepair::keepsOriginalWords(original, edited, false), GetParam().keepsOther) << "other";
}

// Case, punctuation, line breaks and curly apostrophes may change, but words may not be added,
// lost or reordered. The exception is a hesitation: dropping "um" passes in English mode and fails
// in the other, while adding one fails in both.
INSTANTIATE_TEST_SUITE_P(Cleanups, KeepsOriginalWordsTest,
    ::testing::Values(EditCase { u"i think it's fine", u"I think it’s fine.", true, true },
        EditCase { u"hi sam\nsee you", u"  Hi Sam,\n\nSee you!  \n", true, true },
        EditCase { u"um so we meet at noon", u"So we meet at noon.", true, false },
        EditCase { u"um so we meet at noon", u"Um, so we meet at noon.", true, true },
        EditCase { u"so we meet at noon", u"Um, so we meet at noon.", false, false },
        EditCase { u"so we meet at noon", u"So we meet at noon today.", false, false },
        EditCase { u"so we meet at noon", u"We meet at noon.", false, false },
        EditCase { u"so we meet at noon", u"So meet we at noon.", false, false },
        EditCase { u"it's done", u"It is done.", false, false }));

// An edit without a word is refused even when it equals the original, as the emoji and "..." rows
// show.
INSTANTIATE_TEST_SUITE_P(EmptyOrWordless, KeepsOriginalWordsTest,
    ::testing::Values(EditCase { u"hello", u"", false, false }, EditCase { u"hello", u" \n\t", false, false },
        EditCase { u"👍🎉", u"👍🎉", false, false }, EditCase { u"...", u"...", false, false },
        EditCase { u"hello", u"👍", false, false }));

// Digits, signs, emoji and addresses have to come through character for character. "555-0100" may
// not become "555 0100", and "-5" may not lose its minus, although the word tokens alone would
// look the same.
INSTANTIATE_TEST_SUITE_P(VerbatimStretches, KeepsOriginalWordsTest,
    ::testing::Values(EditCase { u"call 555-0100", u"Call 555 0100.", false, false },
        EditCase { u"call 555-0100", u"Call 555-0100.", true, true },
        EditCase { u"it costs 5%", u"It costs five percent.", false, false },
        EditCase { u"it costs -5 degrees", u"It costs 5 degrees.", false, false },
        EditCase { u"send it 👍", u"Send it.", false, false }, EditCase { u"send it", u"Send it 👍.", false, false },
        EditCase { u"send it 👍", u"Send it 🎉.", false, false }, EditCase { u"flag 🇫🇷 up", u"Flag 🇫🇷 up.", true, true },
        EditCase { u"pay 5 $ now", u"Pay 5 now.", false, false },
        EditCase { u"see www.site.com now", u"See www.Site.com now.", false, false },
        EditCase { u"mail ann@site.com now", u"Mail Ann@site.com now.", false, false },
        EditCase { u"mail ann@site.com now", u"Mail ann@site.com now.", true, true }));

// A span quoted in the original is fixed together with its marks, so 'yes' may not become “yes”.
// Quotes may be added around unquoted words, and the apostrophes in "don't" and "sam's" do not
// open a span.
INSTANTIATE_TEST_SUITE_P(QuotedSpans, KeepsOriginalWordsTest,
    ::testing::Values(EditCase { u"say 'yes' now", u"Say “yes” now.", false, false },
        EditCase { u"say 'yes' now", u"Say 'yes' now.", true, true },
        EditCase { u"he said “go now”", u"He said, “Go now.”", false, false },
        EditCase { u"he said go now", u"He said “go now”.", true, true },
        EditCase { u"don't stop sam's car", u"Don't stop Sam's car.", true, true }));

// A blank inserted into unspaced text passes in the other mode only. Losing に fails in both.
INSTANTIATE_TEST_SUITE_P(HanAndKana, KeepsOriginalWordsTest,
    ::testing::Values(EditCase { u"東京に行く", u"東京に 行く。", false, true },
        EditCase { u"東京に行く", u"東京行く。", false, false }));

// The limit for "hello" is 2 × 5 + 80 = 90 bytes. "Hello" with 85 exclamation marks is exactly 90
// and passes; one more makes 91 and fails.
TEST(KeepsOriginalWordsTest, SizeBoundIsTwiceTheOriginalPlus80Bytes)
{
    const QString original = QStringLiteral("hello");
    const QString allowed = QStringLiteral("Hello") + QString(85, u'!');
    EXPECT_TRUE(CleanupRepair::keepsOriginalWords(original, allowed, true));
    // With six white space characters around it the edit is 96 bytes long, yet it passes, so the
    // size is taken after trimming.
    EXPECT_TRUE(
        CleanupRepair::keepsOriginalWords(original, QStringLiteral("\n  ") + allowed + QStringLiteral("  \n"), true))
        << "white space around the edit does not count";
    EXPECT_FALSE(CleanupRepair::keepsOriginalWords(original, allowed + u'!', true));
}

TEST(WordTokensTest, LowercasedWithStraightApostrophes)
{
    // Hyphens and decimal points separate tokens, so "3.5" gives "3" and "5". The curly apostrophe
    // becomes a straight one and stays inside its word.
    EXPECT_EQ(wordTokens(QStringLiteral("Don’t e-mail 3.5 ÉCOLE")),
        (QStringList { "don't", "e", "mail", "3", "5", "école" }));
    EXPECT_TRUE(wordTokens(QStringLiteral("👍 … !")).isEmpty());
    // Each Han or kana character is a token of its own, while Latin letters stay together, even
    // when they touch a Han character as in "abc東def".
    EXPECT_EQ(
        segmentedWordTokens(QStringLiteral("東京に行く ok")), (QStringList { "東", "京", "に", "行", "く", "ok" }));
    EXPECT_EQ(segmentedWordTokens(QStringLiteral("abc東def")), (QStringList { "abc", "東", "def" }));
}

TEST(RegexMatchRangesTest, TextsOfTheNumberSigns)
{
    // Neighbouring signs form one match, hence "≈$" and not two entries. The bare 7 adds nothing.
    EXPECT_EQ(regexMatchRanges(numberSignPattern(), u"from -5 to ≈$20, not 7"), (QStringList { "-", "≈$" }));
    // A dash with blanks on both sides belongs to no number.
    EXPECT_TRUE(regexMatchRanges(numberSignPattern(), u"no signs - here").isEmpty());
}

TEST(HasUnusualCapitalsTest, NamesAndAcronymsWithInnerCapitals)
{
    // A single capital letter counts as unusual too, so "I" and "É" are in this list while "Paris"
    // and "Élise" are not.
    for (const char16_t* word : { u"iPhone", u"NASA", u"McKay", u"I", u"É" })
        EXPECT_TRUE(hasUnusualCapitals(word)) << QString::fromUtf16(word).toStdString();
    for (const char16_t* word : { u"Paris", u"paris", u"2024", u"i", u"Élise" })
        EXPECT_FALSE(hasUnusualCapitals(word)) << QString::fromUtf16(word).toStdString();
}

} // namespace
