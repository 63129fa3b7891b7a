/*
 * Checks three helpers that judge a word by its characters and surroundings: whether a text holds
 * anything that does not belong in words, whether a word is part of an address, and whether a
 * position starts a sentence. They are called directly on strings and share no state, so a new
 * case needs only another row or line. Positions count UTF-16 units.
 */
#include "personalize/CorrectionWordChecks.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace Qt::StringLiterals;

namespace {

TEST(CorrectionWordChecksTest, NonWordCharactersAreAnythingButLettersMarksSpacesAndJoiners)
{
    EXPECT_FALSE(hasNonWordCharacters(u"data base"_s));
    // The combining mark, the tab and the no-break space are all accepted here, whereas the line
    // feed below is not.
    EXPECT_FALSE(hasNonWordCharacters(u"don\u2019t well-known e.g\tZoe\u0308\u00A0x"_s));
    EXPECT_TRUE(hasNonWordCharacters(u"their,"_s));
    EXPECT_TRUE(hasNonWordCharacters(u"abc1"_s));
    EXPECT_TRUE(hasNonWordCharacters(u"a\nb"_s));
    EXPECT_TRUE(hasNonWordCharacters(u"a\U0001F600"_s));
}

struct AddressCase {
    const char* name;
    const char16_t* text;
    TextRange word;
    bool address;
};

class AddressPartTest : public ::testing::TestWithParam<AddressCase> { };

TEST_P(AddressPartTest, LooksAtOneCharacterOnEachSideAndDottedNeighbours)
{
    EXPECT_EQ(looksLikeAddressPart(QString::fromUtf16(GetParam().text), GetParam().word), GetParam().address);
}

// A dot counts only with a letter or digit right behind it on the far side: "there.9" is an
// address part, "there. Then" is not. A colon counts even before a space.
INSTANTIATE_TEST_SUITE_P(Cases, AddressPartTest,
    ::testing::Values(AddressCase { "plain", u"see there now", { 4, 5 }, false },
        AddressCase { "atBefore", u"jon@there", { 4, 5 }, true },
        AddressCase { "slashAfter", u"there/x", { 0, 5 }, true },
        AddressCase { "colonAfter", u"there: x", { 0, 5 }, true },
        AddressCase { "domainAfter", u"there.com", { 0, 5 }, true },
        AddressCase { "digitAfterDot", u"there.9", { 0, 5 }, true },
        AddressCase { "sentenceEnd", u"there. Then", { 0, 5 }, false },
        AddressCase { "fullStopAtEnd", u"there.", { 0, 5 }, false },
        AddressCase { "dottedBefore", u"www.there", { 4, 5 }, true },
        AddressCase { "dotAtStart", u".there", { 1, 5 }, false },
        AddressCase { "dotAfterSpace", u" .there", { 2, 5 }, false }),
    [](const auto& info) { return std::string(info.param.name); });

struct SentenceCase {
    const char* name;
    const char16_t* before;
    const char16_t* text;
    // An index into text, not into before, which matters only once the look back reaches the start
    // of text.
    qsizetype location;
    bool starts;
};

class StartsSentenceTest : public ::testing::TestWithParam<SentenceCase> { };

TEST_P(StartsSentenceTest, LooksBackPastSpacesAndOpeningMarks)
{
    const SentenceCase& c = GetParam();
    EXPECT_EQ(startsSentence(QString::fromUtf16(c.before), QString::fromUtf16(c.text), c.location), c.starts);
}

// In afterQuoteAndBracket the look back from 8 passes the quote, the bracket and the space and
// stops at "!". Finding nothing but spaces counts as a start; an emoji does not end a sentence.
INSTANTIATE_TEST_SUITE_P(Cases, StartsSentenceTest,
    ::testing::Values(SentenceCase { "bothEmpty", u"", u"", 0, true },
        SentenceCase { "textStart", u"", u"Hello", 0, true },
        SentenceCase { "afterWord", u"", u"say Hello", 4, false },
        SentenceCase { "afterFullStop", u"", u"Done. Hello", 6, true },
        SentenceCase { "afterQuoteAndBracket", u"", u"Done! (\u201CHello", 8, true },
        SentenceCase { "afterEllipsis", u"", u"so\u2026 Hello", 4, true },
        SentenceCase { "afterLineBreak", u"", u"hi\nHello", 3, true },
        SentenceCase { "beforeTextEndsSentence", u"Done? ", u"Hello", 0, true },
        SentenceCase { "beforeTextEndsInWord", u"Dear ", u"Hello", 0, false },
        SentenceCase { "beforeOnlySpaces", u"  ", u" Hello", 1, true },
        SentenceCase { "afterEmoji", u"", u"\U0001F600 Hello", 3, false }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
