/*
 * Checks two passes that undo small changes in a text: one lowercases a capital that stands in the
 * middle of a sentence, the other turns curly apostrophes back into straight ones by comparing an
 * edited text with what was spoken. The first needs one input and shares the nullptr convention
 * for unchanged rows. The second needs two inputs, so it has its own row type with the expected
 * result spelled out in full.
 */
#include "cleanup/FalseSentenceStarts.h"
#include "cleanup/StraightApostrophes.h"

#include "TextCase.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using cantomelle::test::TextCase;

namespace {

class FalseSentenceStartsTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(FalseSentenceStartsTest, Lowercases)
{
    EXPECT_EQ(lowercaseFalseSentenceStarts(GetParam().in()), GetParam().out());
}

// A comma opens the place where a capital is doubtful, and lowercasing can run on: in "home, And
// Then we" both words change, even with an emoji between them. Names survive, as "Rome" does in
// "Paris, Then Rome", and "Great" changes after a comma but not in "John Great". Capitals inside a
// web or mail address stay, though a word after the address can still change.
INSTANTIATE_TEST_SUITE_P(
    Dictations, FalseSentenceStartsTest,
    ::testing::Values(TextCase{u"We met, And then left", u"We met, and then left"},
                      TextCase{u"Thanks, Great job", u"Thanks, great job"},
                      TextCase{u"I went home, And Then we ate", u"I went home, and then we ate"},
                      TextCase{u"ok, And 😀 Then we go", u"ok, and 😀 then we go"},
                      TextCase{u"Hi Ann, Thanks for the notes, Because we need them",
                               u"Hi Ann, thanks for the notes, because we need them"},
                      TextCase{u"We met. And then left", nullptr},
                      TextCase{u"We met!\nAnd then left", nullptr},
                      TextCase{u"we met John Great", nullptr},
                      TextCase{u"I live in New York", nullptr},
                      TextCase{u"We flew to Paris, Then Rome", u"We flew to Paris, then Rome"},
                      TextCase{u"Items:\n2) The list", nullptr},
                      TextCase{u"And", nullptr},
                      TextCase{u"And then", nullptr},
                      TextCase{u"She said \"Hello, And welcome\"", nullptr},
                      TextCase{u"see www.site.com/And, Then", u"see www.site.com/And, then"},
                      TextCase{u"mail And@site.com today", nullptr},
                      TextCase{u"Мы пришли, И ушли", nullptr}));

// The last accepted size is 5000 bytes. One byte more and the text comes back whole, with its
// false capital still in place.
TEST(FalseSentenceStartsTest, SizeLimitInUtf8Bytes)
{
    const QString atLimit = test::paddedToBytes(QStringLiteral("We met, And then"), 5000);
    const QString pastLimit = test::paddedToBytes(QStringLiteral("We met, And then"), 5001);
    EXPECT_TRUE(lowercaseFalseSentenceStarts(atLimit).startsWith(QStringLiteral("We met, and then")));
    EXPECT_EQ(lowercaseFalseSentenceStarts(pastLimit), pastLimit);
}

// The edited text is the one that gets changed. The spoken text serves as evidence of which
// apostrophe style was dictated.
struct ApostropheCase {
    const char16_t* edited;
    const char16_t* spoken;
    const char16_t* restored;
};

class StraightApostrophesTest : public ::testing::TestWithParam<ApostropheCase> {};

TEST_P(StraightApostrophesTest, Restores)
{
    EXPECT_EQ(restoreStraightApostrophes(QString::fromUtf16(GetParam().edited), QString::fromUtf16(GetParam().spoken)),
              QString::fromUtf16(GetParam().restored));
}

// A curly apostrophe in the spoken text keeps the edited one as it is, as the second row shows.
// Otherwise ’ becomes straight where a letter or digit stands on both sides: "it’s" and "5’9"
// change, while the closing quote in "fine’ and" and both marks of "’n’" touch a space and stay.
// Letters outside ASCII count too, as in "Zoë’s".
INSTANTIATE_TEST_SUITE_P(
    Edits, StraightApostrophesTest,
    ::testing::Values(ApostropheCase{u"Don’t go.", u"dont go", u"Don't go."},
                      ApostropheCase{u"Don’t go.", u"don’t go", u"Don’t go."},
                      ApostropheCase{u"She said ‘it’s fine’ and it’s 5’9", u"she said its fine",
                                     u"She said ‘it's fine’ and it's 5'9"},
                      ApostropheCase{u"rock ’n’ roll", u"rock n roll", u"rock ’n’ roll"},
                      ApostropheCase{u"Zoë’s café", u"zoës cafe", u"Zoë's café"},
                      ApostropheCase{u"don't go", u"dont go", u"don't go"}));

} // namespace
