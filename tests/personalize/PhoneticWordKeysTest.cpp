/*
 * Checks the phonetic keys used to compare words by ear. sound() turns a word into symbols, soft()
 * and skeleton() reduce those symbols further, and the two distance functions compare the results,
 * one as a count of edits and one as a share of the length.
 */
#include "personalize/PhoneticWordKeys.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::DictionaryNearMatch;

namespace {

struct SoundCase {
    const char* word;
    const char32_t* sound;
};

void PrintTo(const SoundCase& c, std::ostream* os)
{
    *os << c.word;
}

class SoundTest : public ::testing::TestWithParam<SoundCase> { };

TEST_P(SoundTest, SpellsTheWordAsItSounds)
{
    EXPECT_EQ(sound(QString::fromUtf8(GetParam().word)), Sound(GetParam().sound));
}

// Spellings fall together on purpose: y becomes i, d becomes t, a doubled letter counts once and
// accents go. The c of "Cycle" is s before y but k before l. Text without letters or digits has an
// empty sound.
const SoundCase sounds[] = {
    { "Phoenix", U"foeniks" },
    { "Quick", U"kuik" },
    { "Jazz", U"jas" },
    { "Lady", U"lati" },
    { "Daddy", U"dati" },
    { "Café", U"kafe" },
    { "cafe", U"kafe" },
    { "C3PO", U"k3po" },
    { "it's", U"its" },
    { "Cycle", U"sikle" },
    { "back", U"bak" },
    { "", U"" },
    { "?!", U"" },
};
INSTANTIATE_TEST_SUITE_P(Words, SoundTest, ::testing::ValuesIn(sounds));

TEST(PhoneticWordKeys, SoftDropsOnlyTheRThatClosesAVowel)
{
    // "Carter" sounds as "karter", and both r's follow a vowel with no vowel after them, so both
    // go. In "Rory" one r starts the word and the other stands before a vowel.
    EXPECT_EQ(soft(sound(u"Carter")), Sound(U"kate"));
    EXPECT_EQ(soft(sound(u"Rory")), sound(u"Rory"));
    EXPECT_EQ(soft(sound(u"bread")), sound(u"bread")) << "an r after a consonant stays";
}

TEST(PhoneticWordKeys, SkeletonKeepsTheLeadingSoundAndTheConsonants)
{
    // A vowel at the start is kept but written as a, so the e of "Evan" gives "avn". Later vowels
    // go, and so does the h inside "Whitney".
    EXPECT_EQ(skeleton(sound(u"Evan")), Sound(U"avn"));
    EXPECT_EQ(skeleton(sound(u"Whitney")), Sound(U"wtn"));
    EXPECT_EQ(skeleton(Sound(U"hat")), Sound(U"ht")) << "an h at the start stays";
    EXPECT_EQ(skeleton(Sound()), Sound());
}

TEST(PhoneticWordKeys, EditDistanceCountsSymbolEdits)
{
    EXPECT_EQ(editDistance(Sound(U"kat"), Sound(U"kats")), 1);
    EXPECT_EQ(editDistance(Sound(), Sound(U"abcd")), 4);
    EXPECT_EQ(editDistance(Sound(U"abcd"), Sound()), 4);
    EXPECT_EQ(editDistance(Sound(U"kitten"), Sound(U"sitting")), 3);
}

TEST(PhoneticWordKeys, SoundDistanceIsRelativeToTheLongerSound)
{
    EXPECT_DOUBLE_EQ(soundDistance(u"cat", u"cats"), 0.25);
    EXPECT_DOUBLE_EQ(soundDistance(u"Café", u"cafe"), 0.0);
    // An empty sound is as far away as possible: three edits over the longer length of three give
    // 1.0.
    EXPECT_DOUBLE_EQ(soundDistance(u"", u"cat"), 1.0);
    EXPECT_DOUBLE_EQ(soundDistance(u"cat", u"..."), 1.0);
}

TEST(PhoneticWordKeys, CamelCaseNeedsAnInnerCapitalAndALowerCaseLetter)
{
    for (const char16_t* word : { u"iPhone", u"McDonald", u"JavaScript", u"eBay" })
        EXPECT_TRUE(isCamelCase(word)) << QString::fromUtf16(word).toStdString();
    for (const char16_t* word : { u"NASA", u"Hello", u"hello", u"A", u"", u"R2D2" })
        EXPECT_FALSE(isCamelCase(word)) << QString::fromUtf16(word).toStdString();
}

} // namespace
