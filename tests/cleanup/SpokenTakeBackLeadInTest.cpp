/*
 * Checks which words in front of a slip make a frame that a correction can follow: a request or
 * statement, an amount, or a date. The functions under test get a list of token numbers beside the
 * text, so a test can hand over a whole sample or just its first words. The amount and date tests
 * add facts about the value, since a frame that suits one value may not suit another.
 */
#include "cleanup/SpokenTakeBackLeadIn.h"

#include "TextPrinter.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace cantomelle;
using namespace cantomelle::SpokenTakeBack;
using namespace Qt::StringLiterals;

namespace {

// Gives the numbers 0 to count() - 1 in order, and an empty list for an empty text.
std::vector<int> allWords(const TokenizedText& text)
{
    std::vector<int> words(std::size_t(text.count()));
    std::iota(words.begin(), words.end(), 0);
    return words;
}

bool requestFrame(const QString& leadIn)
{
    const TokenizedText text(leadIn);
    return isRequestLeadIn(allWords(text), text);
}

TEST(LeadInTest, RequestAndStatementFrames)
{
    for (const QString& frame : { u"send it to"_s, u"please call"_s, u"can you book the table for"_s,
             u"let's meet on"_s, u"I need to pay"_s, u"the price is"_s, u"is the meeting on"_s, u"could we move"_s,
             u"so then send it"_s, u"it's"_s, u"we should move it back to"_s, u"invite Anna Smith to"_s,
             u"the blue box is"_s, u"we will pay"_s, u"are the flights"_s })
        EXPECT_TRUE(requestFrame(frame)) << frame.toStdString();
    for (const QString& frame : { u""_s, u"so then please"_s, u"could we"_s, u"can you"_s, u"I think"_s,
             u"send it to the"_s, u"your price is"_s, u"the meeting we had on"_s, u"do they move"_s })
        EXPECT_FALSE(requestFrame(frame)) << frame.toStdString();
}

TEST(LeadInTest, AmountFrames)
{
    // The sample holds both parts: the first leadInWords tokens are the lead-in and the rest is
    // the number. For "call 555 1234" with 1, the list is {0} and the number runs from token 1 to
    // token 2, both included.
    const auto amountFrame = [](const QString& spoken, int leadInWords) {
        const TokenizedText text(spoken);
        std::vector<int> words = allWords(text);
        words.resize(std::size_t(leadInWords));
        return isAmountLeadIn(words, leadInWords, text.count() - 1, text);
    };
    EXPECT_TRUE(amountFrame(u"the price is 20"_s, 3));
    EXPECT_TRUE(amountFrame(u"so we owe 20"_s, 3));
    EXPECT_TRUE(amountFrame(u"whatever comes at 20"_s, 3));
    EXPECT_TRUE(amountFrame(u"the rent is due 20"_s, 4));
    EXPECT_FALSE(amountFrame(u"send it to 20"_s, 3));
    // A call or open frame takes a number only of two or more digit tokens.
    EXPECT_FALSE(amountFrame(u"call 5"_s, 1));
    EXPECT_TRUE(amountFrame(u"call 555 1234"_s, 1));
    EXPECT_TRUE(amountFrame(u"can you open 12 3"_s, 3));
    // "ten" has no digits, so just one digit token is left, which is too few after "call".
    EXPECT_FALSE(amountFrame(u"call 555 ten"_s, 1));
}

TEST(LeadInTest, DateFrames)
{
    // The flags describe the date that would follow, which is not in the sample: "book the room
    // for" fails for a single token and passes for several.
    const auto dateFrame = [](const QString& leadIn, bool severalTokens, bool month) {
        const TokenizedText text(leadIn);
        return isDateLeadIn(allWords(text), severalTokens, month, text);
    };
    EXPECT_TRUE(dateFrame(u"let's meet on"_s, false, false));
    EXPECT_TRUE(dateFrame(u"let's meet"_s, false, false));
    EXPECT_FALSE(dateFrame(u"book the room for"_s, false, false));
    EXPECT_TRUE(dateFrame(u"book the room for"_s, true, false));
    // A lone capitalised month needs a meeting-like frame, or on, in or due before it.
    EXPECT_TRUE(dateFrame(u"the meeting is"_s, false, true));
    EXPECT_TRUE(dateFrame(u"let's meet in"_s, false, true));
    EXPECT_FALSE(dateFrame(u"let's meet"_s, false, true));
    EXPECT_TRUE(dateFrame(u"let's meet"_s, true, true));
    EXPECT_TRUE(dateFrame(u"so the report is due"_s, false, true));
    EXPECT_FALSE(dateFrame(u""_s, false, true));
}

} // namespace
