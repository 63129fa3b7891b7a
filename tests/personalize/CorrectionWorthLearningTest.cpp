#include "personalize/CorrectionWorthLearning.h"
#include "personalize/CorrectionWordChecks.h"
#include "support/FakeSpellChecker.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace Qt::StringLiterals;

namespace {

struct LearningCase {
    const char* original;
    const char* spelling;
    bool atSentenceStart;
    bool splitMessage;
    bool learned;
};

void PrintTo(const LearningCase& c, std::ostream* os)
{
    *os << c.original << " → " << c.spelling << (c.atSentenceStart ? " (sentence start)" : "")
        << (c.splitMessage ? " (split)" : "");
}

SpellingCorrection correctionOf(const LearningCase& c)
{
    return { QString::fromUtf8(c.spelling), QString::fromUtf8(c.original), { 0, 1 }, c.atSentenceStart,
        c.splitMessage };
}

class WorthLearningTest : public ::testing::TestWithParam<LearningCase> {
protected:
    // Knows ordinary words and "Paris" only with its capital.
    test::FakeSpellChecker checker { { u"cell"_s, u"sell"_s, u"dog"_s, u"cat"_s, u"wreck"_s, u"nasa"_s, u"pairs"_s,
        u"resume"_s, u"résumé"_s, u"bob"_s, u"Bob"_s } };
};

TEST_P(WorthLearningTest, WithTheSpellChecker)
{
    EXPECT_EQ(correctionWorthLearning(correctionOf(GetParam()), checker), GetParam().learned);
}

const LearningCase withChecker[] = {
    { "house", "Hauzer", false, false, true }, // 1.2: unknown spelling that sounds alike
    { "zyntex", "Zyntrex", false, false, true }, // 1.1: misspelled original, near-miss fix
    { "zyntex", "zintrecks", false, false, true }, // 1.1 whatever the checker thinks of it
    { "dog", "cat", false, false, false }, // two known words
    { "cell", "sell", false, false, false }, // known sound-alike
    { "paris", "Paris", false, false, true }, // case change inside a sentence
    { "the", "The", true, false, false }, // capital at a sentence start
    { "nasa", "NASA", true, false, true }, // two capitals at a sentence start
    { "iphone", "iPhone", true, false, true }, // mixed case at a sentence start
    { "house", "HOUSE", false, true, true }, // split: two capitals
    { "house", "House", false, true, false }, // split: only a capital
    { "resume", "résumé", false, false, true }, // accents inside a sentence
    { "pairs", "Paris", false, false, true }, // 1.3: capitalised name, original without capitals
    { "Pairs", "Paris", false, false, true }, // 1.3: a name the checker knows only with its capital
    { "Sel", "Cell", false, false, false }, // 1.3: the spelling is an ordinary word
    { "ab", "Ab", true, false, true }, // misspelled at a sentence start
};
INSTANTIATE_TEST_SUITE_P(Cases, WorthLearningTest, ::testing::ValuesIn(withChecker));

class EverythingKnownTest : public ::testing::TestWithParam<LearningCase> { };

TEST_P(EverythingKnownTest, OnlyCaseChangesAndCapitalisedNames)
{
    const MisspelledLookup nothingMisspelled = [](const QString&) { return false; };
    EXPECT_EQ(correctionWorthLearning(correctionOf(GetParam()), nothingMisspelled), GetParam().learned);
}

const LearningCase everythingKnown[] = {
    { "paris", "Paris", false, false, true },
    { "nasa", "NASA", true, false, true },
    { "iphone", "iPhone", false, true, true },
    { "the", "The", true, false, false },
    { "house", "Hauzer", false, false, false },
    { "zyntex", "Zyntrex", false, false, false },
    { "kathy", "Cathy", false, false, true },
    { "Kathy", "Cathy", false, false, false },
};
INSTANTIATE_TEST_SUITE_P(Cases, EverythingKnownTest, ::testing::ValuesIn(everythingKnown));

TEST(CorrectionWordChecks, NearMissSpelling)
{
    EXPECT_TRUE(isNearMissSpelling(u"Café", u"cafe"));
    EXPECT_TRUE(isNearMissSpelling(u"zyntex", u"zyntrex"));
    EXPECT_TRUE(isNearMissSpelling(u"abcd", u"abce"));
    EXPECT_FALSE(isNearMissSpelling(u"abc", u"abd")) << "under 4 characters";
    EXPECT_FALSE(isNearMissSpelling(u"abcdef", u"abcdefghi")) << "3 longer";
    EXPECT_FALSE(isNearMissSpelling(u"abcd", u"badc")) << "more than 2 edits";
    EXPECT_FALSE(isNearMissSpelling(u"abcd", u"abef")) << "half the letters changed";
    EXPECT_FALSE(isNearMissSpelling(QString(65, u'a'), QString(65, u'a')));
}

TEST(CorrectionWordChecks, CapitalisedNameAndCapitals)
{
    EXPECT_TRUE(soundsLikeCapitalisedName(u"kathy", u"Cathy"));
    EXPECT_FALSE(soundsLikeCapitalisedName(u"kathy", u"cathy"));
    EXPECT_FALSE(soundsLikeCapitalisedName(u"al", u"Al"));
    EXPECT_FALSE(soundsLikeCapitalisedName(u"dog", u"Cat"));
    EXPECT_TRUE(hasSeveralCapitals(u"NASA"));
    EXPECT_FALSE(hasSeveralCapitals(u"Nasa"));
}

} // namespace
