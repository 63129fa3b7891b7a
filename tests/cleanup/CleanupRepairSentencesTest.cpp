/*
 * Checks how sentence ends and ordinary capitals are told apart from names in a transcript. The
 * text is first split into words, and the functions then judge a word by its index, its neighbours
 * and the gap between them. Single gaps are tested first, then gaps that follow a list marker,
 * then capitals and runs of names. The indexes count words from zero, so changing a sample text
 * also shifts the indexes used with it.
 */
#include "cleanup/CleanupRepairSentences.h"

#include "TextPrinter.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::CleanupRepair;

namespace {

TEST(CleanupRepairSentencesTest, Capitalized)
{
    // A capital followed by at least one more character and no second capital. Letters beyond
    // ASCII count too.
    for (const char16_t* word : {u"Hello", u"Éclair", u"Ab1", u"I'm", u"Ωmega", u"Привет"})
        EXPECT_TRUE(isCapitalized(word)) << QString::fromUtf16(word).toStdString();
    // A single letter such as "I" or "É" isn't enough, nor are all capitals or mixed case.
    for (const char16_t* word : {u"I", u"HELLO", u"McKay", u"hello", u"É", u"iPhone", u"", u"3D"})
        EXPECT_FALSE(isCapitalized(word)) << QString::fromUtf16(word).toStdString();
}

struct GapCase {
    const char16_t* gap;
    bool endsSentence;
};

class GapEndsSentenceTest : public ::testing::TestWithParam<GapCase> {};

TEST_P(GapEndsSentenceTest, LastMarkDecides)
{
    EXPECT_EQ(gapEndsSentence(GetParam().gap), GetParam().endsSentence) << QString::fromUtf16(GetParam().gap).toStdString();
}

// Spaces at the end, no-break spaces included, and closing quotes or brackets right behind the
// mark are passed over. A line break ends the sentence by itself, even after a comma. In the ".”
// ]" row the bracket is set off by a space, and the earlier stop no longer counts.
INSTANTIATE_TEST_SUITE_P(Gaps, GapEndsSentenceTest,
                         ::testing::Values(GapCase{u". ", true}, GapCase{u".\" ", true}, GapCase{u", ", false},
                                           GapCase{u"", false}, GapCase{u"?) ", true}, GapCase{u":", false},
                                           GapCase{u"\n", true}, GapCase{u", \u2028", true}, GapCase{u"!’ ", true},
                                           GapCase{u" .” ] ", false}, GapCase{u"\u00A0.\u00A0", true},
                                           GapCase{u" 👍 ", false}, GapCase{u"”", false}));

struct BreakCase {
    const char16_t* text;
    bool isBreak; // for the gap in front of the last word
};

class SentenceBreakTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(SentenceBreakTest, GapBeforeTheLastWord)
{
    const QString text = QString::fromUtf16(GetParam().text);
    const Words all = words(text);
    // Guards the index size() - 2 below.
    ASSERT_GE(all.size(), 2);
    const Word& previous = all[all.size() - 2];
    const QStringView gap = gapBetween(text, previous, all.back());
    // The previous word is passed along with the gap because ") " alone can't tell a list marker
    // from a closing bracket.
    EXPECT_EQ(isSentenceBreak(gap, previous, text), GetParam().isBreak) << text.toStdString();
}

// A number or single letter before ")" is a list marker at the start of a line, where spaces and a
// bullet may precede it. "step 2)" fails by its position, "1234)" and "ab)" by their length.
INSTANTIATE_TEST_SUITE_P(Breaks, SentenceBreakTest,
                         ::testing::Values(BreakCase{u"Steps:\n2) Next", true}, BreakCase{u"2) Next", true},
                                           BreakCase{u"step 2) Next", false}, BreakCase{u"1234) Next", false},
                                           BreakCase{u"Notes:\n  • b) Then", true}, BreakCase{u"ab) Then", false},
                                           BreakCase{u"done. Then", true}, BreakCase{u"done, Then", false}));

struct CapitalCase {
    const char16_t* text;
    qsizetype index;
    bool ordinary;
};

class OrdinaryCapitalTest : public ::testing::TestWithParam<CapitalCase> {};

// True means the capital can be explained by the word's place or kind, so that it doesn't point to
// a name.
TEST_P(OrdinaryCapitalTest, CapitalFromItsPlaceOnly)
{
    const QString text = QString::fromUtf16(GetParam().text);
    EXPECT_EQ(hasOrdinaryCapital(words(text), GetParam().index, text), GetParam().ordinary) << text.toStdString();
}

// "And" is ordinary even after a comma, while "Paris" in mid-sentence is a name. Neighbours
// matter: "The" before "Beatles" and "In" before "New York" keep their capitals as part of a name,
// but "In the end" has an ordinary one. A word without a capital gives false.
INSTANTIATE_TEST_SUITE_P(
    Words, OrdinaryCapitalTest,
    ::testing::Values(CapitalCase{u"we met, And then", 2, true}, CapitalCase{u"we met in Paris", 3, false},
                      CapitalCase{u"we love The Beatles", 2, false}, CapitalCase{u"The end", 0, true},
                      CapitalCase{u"Cool Great", 1, true}, CapitalCase{u"John Great", 1, false},
                      CapitalCase{u"In the end", 0, true}, CapitalCase{u"In New York", 0, false},
                      CapitalCase{u"We", 0, true}, CapitalCase{u"Thanks", 0, true},
                      CapitalCase{u"Great Plan", 0, false}, CapitalCase{u"Great Thanks", 0, true},
                      CapitalCase{u"so Great, and", 1, true}, CapitalCase{u"we", 0, false}));

TEST(CleanupRepairSentencesTest, NameRuns)
{
    const QString text = QStringLiteral("I met John Smith in New York, The Great and I Am");
    // Word indexes: John 2, Smith 3, in 4, New 5, York 6, The 7, Great 8, and 9, I 10, Am 11.
    const Words all = words(text);
    EXPECT_TRUE(isInNameRun(all, 2, text));
    EXPECT_TRUE(isInNameRun(all, 3, text));
    EXPECT_TRUE(isInNameRun(all, 4, text)) << "in touches New York across a space";
    EXPECT_TRUE(isInNameRun(all, 6, text));
    // The comma after "York" cuts the run, so "The Great" is judged by itself and can't borrow the
    // name before it.
    EXPECT_FALSE(isInNameRun(all, 7, text)) << "The Great holds no name";
    EXPECT_FALSE(isInNameRun(all, 8, text));
    EXPECT_FALSE(isInNameRun(all, 11, text)) << "I does not make a name";
    EXPECT_FALSE(isInNameRun(all, 0, text));
}

} // namespace
