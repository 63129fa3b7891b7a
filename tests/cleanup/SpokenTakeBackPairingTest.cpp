/*
 * Checks how a value before a cue is matched with a value of the same kind after it, so that "$20,
 * no wait, $25" gives a pair and a mixed or ambiguous text gives none. The table drives the whole
 * path: tokenise, find the bounds around the first cue, pair, and describe the result as text. The
 * later tests narrow those bounds by hand and then try the smaller steps on their own, such as
 * finding where a run of numbers starts and ends.
 */
#include "cleanup/SpokenTakeBackPairing.h"

#include "TakeBackFixture.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::SpokenTakeBack;
using namespace Qt::StringLiterals;

namespace {

struct PairingCase {
    const char16_t* text;
    // The slip and the replacement, or "none".
    const char16_t* pairing;
    // Compared only where a pairing comes back, so rows that expect "none" can leave it at the
    // default.
    PairingKind kind = PairingKind::number;
};

std::ostream& operator<<(std::ostream& os, const PairingCase& c)
{
    return os << '"' << QString::fromUtf16(c.text).toStdString() << '"';
}

class ValuePairingTest : public ::testing::TestWithParam<PairingCase> {};

TEST_P(ValuePairingTest, PairsValuesOfOneKind)
{
    const TokenizedText text(QString::fromUtf16(GetParam().text));
    const PairingBounds bounds = test::boundsAroundFirstCue(text);
    const std::optional<Pairing> pairing = valuePairing(bounds, text);
    EXPECT_EQ(test::describe(text, pairing, bounds), QString::fromUtf16(GetParam().pairing));
    if (pairing) {
        EXPECT_EQ(pairing->kind, GetParam().kind);
    }
}

// Signs do not show in the expected text, which has 20 and 25 without "$" or "%", yet a sign on
// just one side prevents the pairing. A neighbour joined by a comma or "or" makes a list and gives
// "none", while the full stop in "3. 4, no wait, 5" cuts the 3 off and leaves 4 → 5.
INSTANTIATE_TEST_SUITE_P(
    Values, ValuePairingTest,
    ::testing::Values(
        PairingCase{u"let's meet on Tuesday, no wait, Wednesday", u"Tuesday → Wednesday", PairingKind::date},
        PairingCase{u"the total is $20, no wait, $25", u"20 → 25"},
        PairingCase{u"the total is $20, no wait, 25", u"none"},
        // The unit form pairs the values and ends after the repeated unit word.
        PairingCase{u"5 dollars, no wait, 6 dollars", u"5 dollars → 6 dollars"},
        PairingCase{u"5 dollars, no wait, 6 euros", u"none"},
        PairingCase{u"the twenty, no wait, twenty five", u"none"},
        PairingCase{u"at 5, no wait, 5pm", u"none"},
        PairingCase{u"at 5, no wait, 50", u"5 → 50"},
        PairingCase{u"twenty five, no wait, 30", u"none"},
        PairingCase{u"at twenty, no wait, 5pm", u"twenty → 5pm"},
        PairingCase{u"set it to 20%, no wait, 25%", u"20 → 25"},
        PairingCase{u"set it to 20%, no wait, 25", u"none"},
        PairingCase{u"3:30, no wait, 4:00", u"3 30 → 4 00"},
        PairingCase{u"3, 4, no wait, 5", u"none"},
        PairingCase{u"3 or 4, no wait, 5", u"none"},
        PairingCase{u"3. 4, no wait, 5", u"4 → 5"},
        PairingCase{u"on the 3rd, no wait, 4th", u"3rd → 4th"},
        PairingCase{u"Monday, Tuesday, no wait, Wednesday", u"none"},
        PairingCase{u"Monday or Tuesday, no wait, Wednesday", u"none"},
        PairingCase{u"on Tuesday, no wait, Tuesday", u"none"},
        PairingCase{u"on March 3, no wait, March 4", u"March 3 → March 4", PairingKind::date},
        PairingCase{u"on March, no wait, April", u"March → April", PairingKind::date},
        PairingCase{u"on March 3, no wait, March 3rd", u"March 3 → March 3rd", PairingKind::date},
        PairingCase{u"on March 3, no wait, March 3", u"none"},
        PairingCase{u"on March, no wait, March 4", u"none"},
        PairingCase{u"may 3, no wait, June 4", u"none"},
        PairingCase{u"it may, no wait, june", u"none"},
        PairingCase{u"in June, no wait, may", u"none"},
        PairingCase{u"June or July, no wait, August", u"none"},
        PairingCase{u"June, no wait, March\t4", u"June → March 4", PairingKind::date},
        PairingCase{u"June, no wait, March, 4", u"June → March", PairingKind::date},
        // A value is never paired with a word of another kind.
        PairingCase{u"send it to Sam, no wait, Alex", u"none"}));

TEST(ValuePairingTest, SlipStartsNoEarlierThanTheFloor)
{
    const TokenizedText text(u"it is 3 30, no wait, 4 30"_s);
    PairingBounds bounds = test::boundsAroundFirstCue(text);
    // "it" is token 0, so "3 30" takes 2 and 3, the cue 4 and 5, and "4 30" 6 and 7. The pairing
    // holds the first slip token and the last replacement token.
    EXPECT_EQ(valuePairing(bounds, text), (Pairing{2, 7, PairingKind::number}));
    // Token 3 is "30", the second half of the value, and no pairing is made on that half alone.
    bounds.floor = 3;
    EXPECT_EQ(valuePairing(bounds, text), std::nullopt);
    bounds.floor = bounds.slipEnd;
    EXPECT_EQ(valuePairing(bounds, text), std::nullopt);
}

TEST(ValuePairingTest, ReplacementStopsAtTheLimit)
{
    const TokenizedText text(u"at 3 30, no wait, 4 30"_s);
    PairingBounds bounds = test::boundsAroundFirstCue(text);
    // The limit now sits at the "4", so "4 30" cannot be read in full, and the result is no
    // pairing instead of a shortened one.
    bounds.limit = bounds.follower;
    EXPECT_EQ(valuePairing(bounds, text), std::nullopt);
}

TEST(ValuePairingTest, NumberRuns)
{
    // "1,000" gives two tokens, so the first run covers tokens 0 to 8, up to the 3 whose comma and
    // space end it. Then 4 and 5 are tokens 9 and 10, and the lone full stop keeps the 6 out of
    // their run.
    const TokenizedText text(u"3:30 12/25 1,000 twenty five 3, 4 5 . 6"_s);
    EXPECT_EQ(numberRunEnd(text, 0, 20), 8);
    EXPECT_EQ(numberRunEnd(text, 0, 3), 3);
    EXPECT_EQ(numberRunEnd(text, 8, 20), 8);
    EXPECT_EQ(numberRunEnd(text, 9, 20), 10);
    EXPECT_EQ(numberRunEnd(text, 10, 20), 10);
    EXPECT_EQ(numberRunStart(text, 8, 0), 0);
    EXPECT_EQ(numberRunStart(text, 8, 5), 5);
    EXPECT_EQ(numberRunStart(text, 9, 0), 9);
    EXPECT_EQ(numberRunStart(text, 9, 10), std::nullopt);
    EXPECT_EQ(numberRunStart(TokenizedText(u"on Tuesday"_s), 1, 0), std::nullopt);
}

TEST(ValuePairingTest, WordCountsAndDays)
{
    const TokenizedText text(u"5pm 10k 3rd 42 five 1st2"_s);
    // Both ends of the range are included. "5pm" counts as two words but the ordinal "3rd" as one,
    // so "3rd 42 five" gives 3.
    EXPECT_EQ(spokenWordCount(text, 0, 0), 2);
    EXPECT_EQ(spokenWordCount(text, 1, 1), 2);
    EXPECT_EQ(spokenWordCount(text, 2, 4), 3);
    EXPECT_EQ(spokenWordCount(text, 5, 5), 2);
    for (const QString& key : {u"1"_s, u"31"_s, u"3rd"_s, u"22nd"_s, u"twelfth"_s, u"01"_s})
        EXPECT_TRUE(isDayOfMonth(key)) << key.toStdString();
    // The long digit string does not fit a 32-bit int and has to be refused like 32, not wrap
    // round to a valid day.
    for (const QString& key : {u"0"_s, u"32"_s, u"3x"_s, u"th"_s, u"999999999999"_s, u"3rds"_s})
        EXPECT_FALSE(isDayOfMonth(key)) << key.toStdString();
    EXPECT_TRUE(extendsSameNumber(u"5", u"5pm"));
    EXPECT_TRUE(extendsSameNumber(u"10:30", u"10"));
    EXPECT_FALSE(extendsSameNumber(u"5", u"50"));
    EXPECT_FALSE(extendsSameNumber(u"5pm", u"6pm"));
    EXPECT_FALSE(extendsSameNumber(u"five", u"five pm"));
    EXPECT_TRUE(isKeyPrefix({u"a"_s}, {u"a"_s, u"b"_s}));
    EXPECT_TRUE(isKeyPrefix({}, {u"a"_s}));
    EXPECT_FALSE(isKeyPrefix({u"a"_s, u"b"_s}, {u"a"_s}));
}

} // namespace
