/*
 * Pins down how the words around a take-back decide whether it may go ahead and what happens to
 * the comma after it. Each sample is tokenised, words are looked up by their spelling where a
 * position is needed, and the token numbers fill the pairing or range under test. The tests start
 * with the verdict on a whole tail and go on to the finer questions beside it: the shape of a
 * phrase, the tails a time can have, the comma that closed the slip, and capitalised words inside
 * a sentence. Where its wording does not matter, the slip is just "x".
 */
#include "cleanup/SpokenTakeBackContinuation.h"
#include "cleanup/SpokenTakeBackEdit.h"

#include "TakeBackFixture.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::SpokenTakeBack;
using namespace Qt::StringLiterals;

namespace {

// One verdict on the text after a replacement. With the slip at token 0, the replacement's end is
// the one position that each row has to name.
struct ContinuationCase {
    // The text from the slip on; the slip is its first word and the replacement ends at
    // the word `replacementEnd`.
    const char16_t* text;
    const char16_t* replacementEnd;
    PairingKind kind;
    bool fits;
};

// GoogleTest prints a failing row through this operator. Without the conversion, a char16_t
// pointer would not show up as readable text.
std::ostream& operator<<(std::ostream& os, const ContinuationCase& c)
{
    return os << '"' << QString::fromUtf16(c.text).toStdString() << '"';
}

class ContinuationFitsTest : public ::testing::TestWithParam<ContinuationCase> {};

TEST_P(ContinuationFitsTest, TailFitsTheKind)
{
    const TokenizedText text(QString::fromUtf16(GetParam().text));
    const int end = test::tokenNumber(text, QString::fromUtf16(GetParam().replacementEnd));
    // A negative token number ends the row here, before it can get into the pairing.
    ASSERT_GE(end, 0);
    // The braces hold the slip's first token, the replacement's last token, which is included, and
    // the kind.
    EXPECT_EQ(continuationFits({0, end, GetParam().kind}, text), GetParam().fits);
}

constexpr auto number = PairingKind::number;
constexpr auto date = PairingKind::date;
constexpr auto anchor = PairingKind::anchor;

// The kind can change the verdict on a similar tail: "lab" takes ", for review", while "25"
// refuses ", for you". "Wednesday and send it" passes because an action follows, but "Wednesday
// and Thursday" would be a list of dates. A cut-off tail such as "Wednesday at" or "Wednesday and"
// is refused too.
INSTANTIATE_TEST_SUITE_P(
    Tails, ContinuationFitsTest,
    ::testing::Values(
        // At the end, or before a sentence end, any replacement fits.
        ContinuationCase{u"x Wednesday", u"Wednesday", date, true},
        ContinuationCase{u"x 25. Then more words", u"25", number, true},
        ContinuationCase{u"x lab? and more", u"lab", anchor, true},
        // Additions make it ordinary speech.
        ContinuationCase{u"x Wednesday too", u"Wednesday", date, false},
        ContinuationCase{u"x 25, as well", u"25", number, false},
        ContinuationCase{u"x lab, also for review", u"lab", anchor, false},
        // Without clause punctuation: only a date with a short time phrase.
        ContinuationCase{u"x 25 dollars", u"25", number, false},
        ContinuationCase{u"x lab today", u"lab", anchor, false},
        ContinuationCase{u"x Wednesday at noon", u"Wednesday", date, true},
        ContinuationCase{u"x Wednesday at 3 pm", u"Wednesday", date, true},
        ContinuationCase{u"x Wednesday before 5", u"Wednesday", date, true},
        ContinuationCase{u"x Wednesday morning at 9", u"Wednesday", date, true},
        ContinuationCase{u"x Wednesday noon", u"Wednesday", date, true},
        ContinuationCase{u"x Wednesday instead of Tuesday", u"Wednesday", date, true},
        ContinuationCase{u"x Wednesday at the office, thanks", u"Wednesday", date, true},
        ContinuationCase{u"x Wednesday in the morning", u"Wednesday", date, false},
        ContinuationCase{u"x Wednesday is fine", u"Wednesday", date, false},
        ContinuationCase{u"x Wednesday at", u"Wednesday", date, false},
        ContinuationCase{u"x Wednesday and send it", u"Wednesday", date, true},
        ContinuationCase{u"x Wednesday and Thursday", u"Wednesday", date, false},
        ContinuationCase{u"x Wednesday and", u"Wednesday", date, false},
        // After clause punctuation: a cue, or a complement that does not address someone.
        ContinuationCase{u"x 25, no wait, 30", u"25", number, true},
        ContinuationCase{u"x 25, for you", u"25", number, false},
        ContinuationCase{u"x lab, for review", u"lab", anchor, true},
        ContinuationCase{u"x lab, for your team", u"lab", anchor, false},
        ContinuationCase{u"x lab, for you", u"lab", anchor, false},
        ContinuationCase{u"x Wednesday, the report", u"Wednesday", date, true},
        ContinuationCase{u"x Wednesday, the report card", u"Wednesday", date, false},
        ContinuationCase{u"x Wednesday, please", u"Wednesday", date, false}));

// beforeSlip is the number of the token in front of the slip, for cases where a verb there changes
// how an object is read. In "give x the report" it is 0, the token of "give"; left empty, the
// phrase is judged without such a word.
ContinuationShape shapeAt(const QString& spoken, QStringView word, std::optional<int> beforeSlip = std::nullopt)
{
    const TokenizedText text(spoken);
    return continuationShape(text, test::tokenNumber(text, word), beforeSlip);
}

TEST(ContinuationShapeTest, PhraseAfterAPoint)
{
    EXPECT_EQ(shapeAt(u"x at the office"_s, u"at"), ContinuationShape::complement);
    EXPECT_EQ(shapeAt(u"x at the office. Then more"_s, u"at"), ContinuationShape::complement);
    EXPECT_EQ(shapeAt(u"x for the 3:30 meeting"_s, u"for"), ContinuationShape::complement);
    EXPECT_EQ(shapeAt(u"x for 3 pm"_s, u"for"), ContinuationShape::complement);
    EXPECT_EQ(shapeAt(u"x about the price of the trip"_s, u"about"), ContinuationShape::complement);
    EXPECT_EQ(shapeAt(u"x about the price of"_s, u"about"), ContinuationShape::other);
    EXPECT_EQ(shapeAt(u"x the report"_s, u"the"), ContinuationShape::shortNoun);
    // Closing quotes and brackets behind the full stop do not hide the sentence end, whereas the
    // semicolon in the next case does not count as one.
    EXPECT_EQ(shapeAt(u"x the report.”)"_s, u"the"), ContinuationShape::shortNoun);
    EXPECT_EQ(shapeAt(u"x the report;"_s, u"the"), ContinuationShape::other);
    EXPECT_EQ(shapeAt(u"x the report card"_s, u"the"), ContinuationShape::other);
    EXPECT_EQ(shapeAt(u"give x the report card"_s, u"the", 0), ContinuationShape::other);
    // The giving verb at token 0 turns what was a shortNoun into a complement, but it does not
    // rescue the longer "the report card" above.
    EXPECT_EQ(shapeAt(u"give x the report"_s, u"the", 0), ContinuationShape::complement);
    EXPECT_EQ(shapeAt(u"x the send"_s, u"the"), ContinuationShape::other);
    EXPECT_EQ(shapeAt(u"x to 3, 4"_s, u"to"), ContinuationShape::other);
    EXPECT_EQ(shapeAt(u"x at the office is"_s, u"at"), ContinuationShape::other);
    EXPECT_EQ(shapeAt(u"x with them"_s, u"with"), ContinuationShape::other);
    // "call" and "cost" are verbs, no nouns of a phrase.
    EXPECT_EQ(shapeAt(u"x for the 3:30 call"_s, u"for"), ContinuationShape::other);
    EXPECT_EQ(shapeAt(u"x about the cost"_s, u"about"), ContinuationShape::other);
}

TEST(ContinuationShapeTest, TimeTails)
{
    // The range runs from token 0 up to, but not including, count(), so the whole phrase is the
    // tail; for an empty text it is {0, 0}.
    const auto tail = [](const QString& spoken) {
        const TokenizedText text(spoken);
        return isTimeTail(text, {0, text.count()});
    };
    // An empty tail passes, and so does a bare time of day, yet "at" alone fails below because no
    // time or place follows it.
    for (const QString& phrase : {u""_s, u"instead"_s, u"at noon"_s, u"at 5 30"_s, u"at 5 pm"_s, u"before 5"_s,
                                  u"after midnight"_s, u"morning"_s, u"evening at 7"_s, u"noon at 5"_s, u"at the lab"_s, u"at home"_s})
        EXPECT_TRUE(tail(phrase)) << phrase.toStdString();
    for (const QString& phrase : {u"at"_s, u"before noon today"_s, u"at the big red lab"_s, u"morning sun"_s,
                                  u"in the morning"_s, u"at 5 tomorrow"_s})
        EXPECT_FALSE(tail(phrase)) << phrase.toStdString();
}

// Returns the text with a bar where the closing comma's range starts, or nullopt if there is no
// such comma. The text must hold a cue that has a site, since the first one is used directly.
std::optional<QString> closingComma(const QString& spoken, QStringView slipStart, QStringView replacementEnd,
                                    PairingKind kind = PairingKind::anchor)
{
    const TokenizedText text(spoken);
    const std::optional<CueSite> site = cueSiteOf(occurrences(text).at(0), text);
    const Pairing pairing{test::tokenNumber(text, slipStart), test::tokenNumber(text, replacementEnd), kind};
    const std::optional<TextRange> range = closingCommaRange(*site, pairing, text);
    if (!range)
        return std::nullopt;
    // range->start is a character offset, not a token number, so it can cut the string as it is.
    return spoken.left(range->start) + u'|' + spoken.mid(range->start);
}

TEST(ClosingCommaTest, CommaThatClosedTheSlip)
{
    EXPECT_EQ(closingComma(u"send it, to the lobby, no wait, to the lab, for review"_s, u"to", u"lab"),
              u"send it, to the lobby, no wait, to the lab|, for review"_s);
    EXPECT_EQ(closingComma(u"send it; to the lobby, no wait, to the lab, from the office."_s, u"to", u"lab"),
              u"send it; to the lobby, no wait, to the lab|, from the office."_s);
    // The slip was not opened by clause punctuation, or by one after a time preposition.
    EXPECT_EQ(closingComma(u"send it to the lobby, no wait, to the lab, for review"_s, u"to", u"lab"), std::nullopt);
    EXPECT_EQ(closingComma(u"meet at, the lobby, no wait, the lab, for review"_s, u"the", u"lab"), std::nullopt);
    // No comma before the cue, or none right after the replacement.
    EXPECT_EQ(closingComma(u"send it, to the lobby no wait to the lab, for review"_s, u"to", u"lab"), std::nullopt);
    // Here "for" follows the comma without a space, and that is enough for no range to be found.
    EXPECT_EQ(closingComma(u"send it, to the lobby, no wait, to the lab,for review"_s, u"to", u"lab"), std::nullopt);
    // What follows is a name, a number, a date, a cue or no complement.
    for (const QString& after : {u"Alex"_s, u"5 times"_s, u"five times"_s, u"Monday"_s, u"March"_s, u"no wait"_s,
                                 u"the report"_s, u"thanks"_s}) {
        EXPECT_EQ(closingComma(u"send it, to the lobby, no wait, to the lab, "_s + after, u"to", u"lab"), std::nullopt)
            << after.toStdString();
    }
    // After a verb of giving, an object is a complement.
    EXPECT_EQ(closingComma(u"tell—the lobby, no wait, the lab, the news"_s, u"the", u"lab"),
              u"tell—the lobby, no wait, the lab|, the news"_s);
    // The punctuation is the same as in the case before, with "so" in place of "tell", so it is
    // the verb that decides.
    EXPECT_EQ(closingComma(u"so—the lobby, no wait, the lab, the news"_s, u"the", u"lab"), std::nullopt);
}

TEST(ClosingCommaTest, MidSentenceNames)
{
    const TokenizedText text(u"Send it to Alex and USA, not NASA. Monday Doctor I O'Neil It's x2 Zoë"_s);
    const auto name = [&](QStringView word) { return isMidSentenceName(text, test::tokenNumber(text, word)); };
    EXPECT_TRUE(name(u"Alex"));
    EXPECT_TRUE(name(u"USA"));
    EXPECT_TRUE(name(u"O'Neil"));
    // An apostrophe or a letter outside ASCII does not keep a word from being a name, though
    // "It's" and "I" below are refused despite their capitals.
    EXPECT_TRUE(name(u"Zoë"));
    EXPECT_FALSE(name(u"NASA"));
    EXPECT_FALSE(name(u"Send"));
    EXPECT_FALSE(name(u"Monday"));
    EXPECT_FALSE(name(u"Doctor"));
    EXPECT_FALSE(name(u"I"));
    EXPECT_FALSE(name(u"It's"));
    EXPECT_FALSE(name(u"x2"));
}

} // namespace
