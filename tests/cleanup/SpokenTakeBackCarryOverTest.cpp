#include "cleanup/SpokenTakeBack.h"

#include "TextPrinter.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::SpokenTakeBack;
using namespace Qt::StringLiterals;

namespace {

const Context takeBacksOn({}, false);

// `words` words of padding, each one token.
QString padding(int words)
{
    QString text;
    for (int i = 0; i < words; ++i)
        text += u" x"_s;
    return text;
}

struct CarryOverCase {
    const char16_t* spoken;
    const char16_t* cleaned;
    // nullptr: the cleaned text is not explained by take-backs of the spoken one.
    const char16_t* expected;
};

std::ostream& operator<<(std::ostream& os, const CarryOverCase& c)
{
    return os << '"' << QString::fromUtf16(c.spoken).toStdString() << "\" → \""
              << QString::fromUtf16(c.cleaned).toStdString() << '"';
}

class CarryOverTest : public ::testing::TestWithParam<CarryOverCase> {};

TEST_P(CarryOverTest, RemovesWhatTheCleanedTextTookBack)
{
    const CarryOverCase& c = GetParam();
    const std::optional<QString> result =
        applyToCleaned(QString::fromUtf16(c.spoken), QString::fromUtf16(c.cleaned), takeBacksOn);
    const std::optional<QString> expected =
        c.expected ? std::optional<QString>(QString::fromUtf16(c.expected)) : std::nullopt;
    EXPECT_EQ(result, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cleanings, CarryOverTest,
    ::testing::Values(
        // The spoken punctuation stays as it was; only the taken-back words go.
        CarryOverCase{u"let's meet on Tuesday, no wait, Wednesday at noon", u"Let's meet on Wednesday at noon.",
                      u"let's meet on Wednesday at noon"},
        CarryOverCase{u"the total is $20, no wait, $25", u"The total is $25.", u"the total is $25"},
        // Of two take-backs, only the one the cleaner carried out.
        CarryOverCase{u"send it to the office, no wait, the lab. Then call the office, sorry I meant, the lab.",
                      u"Send it to the lab. Then call the office, sorry I meant, the lab.",
                      u"send it to the lab. Then call the office, sorry I meant, the lab."},
        CarryOverCase{u"send it to the office, no wait, the lab. Then call the office, sorry I meant, the lab.",
                      u"Send it to the lab. Then call the lab.", u"send it to the lab. Then call the lab."},
        // A hesitation sound the cleaner dropped stays in the spoken version.
        CarryOverCase{u"um let's meet on Tuesday, no wait, Wednesday", u"Let's meet on Wednesday",
                      u"um let's meet on Wednesday"},
        // Every spoken word kept: nothing was taken back.
        CarryOverCase{u"let's meet on Tuesday, no wait, Wednesday", u"Let's meet on Tuesday, no wait, Wednesday.", nullptr},
        // A changed or added word is no take-back.
        CarryOverCase{u"let's meet on Tuesday, no wait, Wednesday", u"Let's meet on Thursday.", nullptr},
        CarryOverCase{u"let's meet on Tuesday, no wait, Wednesday", u"Let's all meet on Wednesday.", nullptr},
        // The cleaner removed words that are no take-back.
        CarryOverCase{u"let's meet on Tuesday, no wait, Wednesday", u"Meet on Wednesday.", nullptr},
        // No take-back in the spoken text.
        CarryOverCase{u"let's meet on Wednesday", u"Let's meet on Wednesday.", nullptr},
        CarryOverCase{u"meet at three, sorry, four", u"Meet at four.", nullptr},
        CarryOverCase{u"let's meet on Tuesday, no wait, Wednesday", u"", nullptr},
        CarryOverCase{u"", u"Wednesday", nullptr}));

TEST(CarryOverTest, KeepsEveryWordCarriesNothing)
{
    EXPECT_EQ(applyToCleaned(u"let's meet on Tuesday, no wait, Wednesday"_s, u"Let's meet on Wednesday."_s,
                             Context({}, true)),
              std::nullopt);
}

TEST(CarryOverTest, ProtectedTermsStopTheTakeBack)
{
    EXPECT_EQ(applyToCleaned(u"let's meet on Tuesday, no wait, Wednesday"_s, u"Let's meet on Wednesday."_s,
                             Context({u"Tuesday"_s}, false)),
              std::nullopt);
}

TEST(CarryOverTest, AtMostSixHundredSpokenTokens)
{
    const QString spoken = u"let's meet on Tuesday, no wait, Wednesday."_s;
    const QString cleaned = u"Let's meet on Wednesday."_s;
    // 7 spoken and 4 cleaned tokens before the padding.
    EXPECT_EQ(applyToCleaned(spoken + padding(593), cleaned + padding(593), takeBacksOn),
              u"let's meet on Wednesday."_s + padding(593));
    EXPECT_EQ(applyToCleaned(spoken + padding(594), cleaned + padding(594), takeBacksOn), std::nullopt);
}

TEST(CarryOverTest, SpokenTextOverFiveThousandBytes)
{
    const QString spoken = u"let's meet on Tuesday, no wait, Wednesday. "_s + QString(2490, QChar(0x00E9));
    ASSERT_GT(spoken.toUtf8().size(), 5000);
    EXPECT_EQ(applyToCleaned(spoken, u"Let's meet on Wednesday. "_s + QString(2490, QChar(0x00E9)), takeBacksOn),
              std::nullopt);
}

} // namespace
