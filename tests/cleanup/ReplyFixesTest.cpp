/*
 * Checks a set of small corrections that bring a model's reply back to what was said. They remove
 * quotes around the whole reply, restore spoken contractions and numbers, drop an invented
 * sign-off, keep the spoken greeting, put back lost conjunctions and join a request split after a
 * name. Each correction has its own fixture and table but shares one case type holding the spoken
 * text, the reply and the result. Many rows expect no change, because a correction has to hold
 * back when the reply differs in other ways.
 */
#include "cleanup/QuotedReply.h"
#include "cleanup/ReplyLetterFixes.h"
#include "cleanup/SpokenContractions.h"

#include "TextCase.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

// What was spoken, the model's reply, and the fixed reply (nullptr: the reply unchanged).
struct ReplyCase {
    const char16_t* spoken;
    const char16_t* reply;
    const char16_t* fixed;

    QString spokenText() const { return QString::fromUtf16(spoken); }
    QString replyText() const { return QString::fromUtf16(reply); }
    // Null is the only marker for an unchanged reply; an empty literal would expect an empty
    // result.
    QString expected() const { return fixed ? QString::fromUtf16(fixed) : replyText(); }
};

std::ostream& operator<<(std::ostream& os, const ReplyCase& c)
{
    return os << '"' << c.spokenText().toStdString() << "\" → \"" << c.replyText().toStdString() << '"';
}

class UnwrapQuotedReplyTest : public ::testing::TestWithParam<ReplyCase> { };

TEST_P(UnwrapQuotedReplyTest, Unwraps)
{
    EXPECT_EQ(unwrapQuotedReply(GetParam().spokenText(), GetParam().replyText()), GetParam().expected());
}

// White space is trimmed inside and outside the quotes, and also when there are none. The outer
// marks have to be a matching pair, so "Go.” stays. A reply with further quotes inside is left
// alone, since its outer marks may belong to the text, and a lone mark is no pair.
INSTANTIATE_TEST_SUITE_P(Replies, UnwrapQuotedReplyTest,
    ::testing::Values(ReplyCase { u"let's meet at noon", u"“Let's meet at noon.”", u"Let's meet at noon." },
        ReplyCase { u"let's meet at noon", u"\n \"Let's meet at noon.\" \n", u"Let's meet at noon." },
        ReplyCase { u"let's meet", u"\" Let's meet. \"", u"Let's meet." },
        ReplyCase { u"let's meet", u"  Let's meet.\n", u"Let's meet." },
        ReplyCase { u"he said „go“ today", u"“He said „go“ today.”", nullptr },
        ReplyCase { u"he said «go» today", u"\"He said «go» today.\"", nullptr },
        ReplyCase { u"he said go", u"“He said “go” today.”", nullptr },
        ReplyCase { u"he said go", u"\"He said \"go\".\"", nullptr }, ReplyCase { u"go", u"\"", nullptr },
        ReplyCase { u"go", u"\"Go.”", nullptr }, ReplyCase { u"go", u"“Go.\"", nullptr }));

class KeepSpokenContractionsTest : public ::testing::TestWithParam<ReplyCase> { };

// The same call restores contractions and numbers, so both tables below use this test.
TEST_P(KeepSpokenContractionsTest, PutsBackSpokenForms)
{
    EXPECT_EQ(keepSpokenContractionsAndNumbers(GetParam().spokenText(), GetParam().replyText()), GetParam().expected());
}

// The apostrophe comes from the spoken form and the capital from the reply: "it’s" and "It has"
// give "It’s". A comma or line break between the two words blocks the change, while one after them
// is kept, as in "It's, done."
INSTANTIATE_TEST_SUITE_P(Contractions, KeepSpokenContractionsTest,
    ::testing::Values(ReplyCase { u"it's done", u"It is done.", u"It's done." },
        ReplyCase { u"they're here", u"they are here", u"they're here" },
        ReplyCase { u"it’s been a day", u"It has been a day.", u"It’s been a day." },
        ReplyCase { u"i can't come", u"I cannot come.", u"I can't come." },
        ReplyCase { u"i can't come", u"I can not come.", u"I can't come." },
        ReplyCase { u"it's done", u"It is, done.", u"It's, done." },
        ReplyCase { u"it's done", u"It, is done.", nullptr }, ReplyCase { u"it's done", u"It\nis done.", nullptr },
        ReplyCase { u"um it's fine", u"It is fine.", u"It's fine." },
        ReplyCase { u"it's fine", u"Uh, it is fine.", u"Uh, it's fine." },
        ReplyCase { u"we're sure it's fine", u"We are sure it is fine.", u"We're sure it's fine." },
        ReplyCase { u"we're sure it's fine", u"We are sure it is very fine.", nullptr },
        ReplyCase { u"it's fine", u"It is fine and done.", nullptr },
        ReplyCase { u"it's fine today", u"It is fine.", nullptr }));

// Grouping commas go when the digits without them are the spoken number: "2,500,000" returns to
// 2500000. "5,00" and "2,5000" are not groups of three, and a period or a comma with a blank is
// not a grouping comma, so those replies stay.
INSTANTIATE_TEST_SUITE_P(Numbers, KeepSpokenContractionsTest,
    ::testing::Values(ReplyCase { u"we paid 25000 dollars", u"We paid 25,000 dollars.", u"We paid 25000 dollars." },
        ReplyCase { u"we paid 2500000 dollars", u"We paid 2,500,000 dollars.", u"We paid 2500000 dollars." },
        ReplyCase { u"it's 2500000 now", u"It is 2,500,000 now.", u"It's 2500000 now." },
        ReplyCase { u"it costs 500", u"It costs 5,00", nullptr },
        ReplyCase { u"it costs 25000", u"It costs 25.000", nullptr },
        ReplyCase { u"it costs 25000", u"It costs 25, 000", nullptr },
        ReplyCase { u"it costs 25000", u"It costs 2,5000", nullptr }));

class SignOffAndGreetingTest : public ::testing::TestWithParam<ReplyCase> { };

// One call does both jobs: the last row expects the sign-off gone and "Hi" turned back into the
// spoken "Hey".
TEST_P(SignOffAndGreetingTest, RemovesInventedSignOffAndKeepsGreeting)
{
    EXPECT_EQ(removeInventedSignOff(GetParam().spokenText(), GetParam().replyText()), GetParam().expected());
}

// The sign-off goes when it stands in its own closing paragraph and is "Thanks," with the
// placeholder [Name], or a lone dash. It stays when the speaker said "thanks" or the dash, when a
// real name follows, or when it runs on in the same line as the message.
INSTANTIATE_TEST_SUITE_P(EmailReplies, SignOffAndGreetingTest,
    ::testing::Values(
        ReplyCase { u"hi alex the file is attached", u"Hi Alex,\n\nThe file is attached.\n\nThanks,\n[Name]",
            u"Hi Alex,\n\nThe file is attached." },
        ReplyCase {
            u"hi alex the file is attached thanks", u"Hi Alex,\n\nThe file is attached.\n\nThanks,\n[Name]", nullptr },
        ReplyCase { u"hi alex the file is attached", u"Hi Alex,\n\nThe file is attached.\n\n—",
            u"Hi Alex,\n\nThe file is attached." },
        ReplyCase { u"hi alex the file is attached —", u"Hi Alex,\n\nThe file is attached.\n\n—", nullptr },
        ReplyCase { u"hi alex the file is attached", u"Hi Alex, the file is attached. Thanks,\n[Name]", nullptr },
        ReplyCase { u"hi alex the file is attached", u"Hi Alex,\n\nThe file is attached.\n\nThanks,\nJamie", nullptr },
        ReplyCase { u"hey alex the file is attached", u"Hi Alex,\n\nThe file is attached.\n\nThanks,\n[Name]",
            u"Hey Alex,\n\nThe file is attached." }));

class KeepSpokenGreetingTest : public ::testing::TestWithParam<ReplyCase> { };

// Calls the greeting correction directly, without the sign-off removal tested above.
TEST_P(KeepSpokenGreetingTest, PutsBackTheSpokenGreeting)
{
    EXPECT_EQ(keepSpokenGreeting(GetParam().spokenText(), GetParam().replyText()), GetParam().expected());
}

// Just the greeting word is exchanged; name, comma and line breaks remain. The reply has to start
// with the greeting, then the name, a comma and a line break, so a leading blank in the reply or a
// missing comma prevents it. Blanks before the spoken greeting do no harm. "dear" is not put back.
INSTANTIATE_TEST_SUITE_P(Greetings, KeepSpokenGreetingTest,
    ::testing::Values(
        ReplyCase { u"hey sam can you call me", u"Hi Sam,\nCan you call me?", u"Hey Sam,\nCan you call me?" },
        ReplyCase {
            u"  hello sam can you call me", u"Hey Sam,\n\nCan you call me?", u"Hello Sam,\n\nCan you call me?" },
        ReplyCase { u"hey sam can you call me", u"Hi Sam, can you call me?", nullptr },
        ReplyCase { u"hey sam can you call me", u"Hello, Sam,\nCan you call me?", nullptr },
        ReplyCase { u"hey sam can you call me", u" Hi Sam,\nCan you call me?", nullptr },
        ReplyCase { u"hey sam can you call me", u"Hi Sam\nCan you call me?", nullptr },
        ReplyCase { u"dear sam can you call me", u"Hi Sam,\nCan you call me?", nullptr },
        ReplyCase { u"hi sam can you call me", u"Hi Sam,\nCan you call me?", nullptr },
        ReplyCase { u"hey", u"Hi", nullptr }));

class RestoreDroppedConjunctionsTest : public ::testing::TestWithParam<ReplyCase> { };

TEST_P(RestoreDroppedConjunctionsTest, PutsBackConjunctions)
{
    // The expected text is the complete reply, so a conjunction put in the wrong place fails as
    // well as a missing one.
    EXPECT_EQ(restoreDroppedConjunctions(GetParam().spokenText(), GetParam().replyText()), GetParam().expected());
}

INSTANTIATE_TEST_SUITE_P(Replies, RestoreDroppedConjunctionsTest,
    ::testing::Values(
        ReplyCase { u"i called and she answered", u"I called. She answered.", u"I called. And she answered." },
        ReplyCase { u"so we can go now", u"We can go now.", u"So we can go now." },
        ReplyCase { u"i called and i answered", u"I called. I answered.", u"I called. And I answered." },
        ReplyCase { u"i called and I'm here", u"I called. I'm here.", u"I called. And I'm here." },
        ReplyCase { u"i called and Sarah answered", u"I called. Sarah answered.", u"I called. And Sarah answered." },
        ReplyCase { u"i called and NASA answered", u"I called. NASA answered.", u"I called. And NASA answered." },
        ReplyCase { u"we went home but then it rained", u"We went home, then it rained.",
            u"We went home, but then it rained." },
        ReplyCase {
            u"i called and then she answered", u"I called. Then she answered.", u"I called. And then she answered." },
        ReplyCase { u"well we can go", u"We can go.", nullptr }, ReplyCase { u"and so we go", u"We go.", nullptr },
        ReplyCase { u"so and or but we all went home today", u"We all went home today.", nullptr },
        ReplyCase { u"i called and she answered", u"I called. She answered me.", nullptr },
        ReplyCase { u"i called and she answered", u"I called.She answered.", nullptr },
        ReplyCase { u"i called and she answered", u"I called and she answered.", nullptr },
        ReplyCase { u"i called and she answered", u"", nullptr }));

class FixTellNamePeriodTest : public ::testing::TestWithParam<ReplyCase> { };

// The correction removes a single period, the one that cuts "Tell Sarah" off from the message.
TEST_P(FixTellNamePeriodTest, JoinsTheRequest)
{
    EXPECT_EQ(fixTellNamePeriod(GetParam().spokenText(), GetParam().replyText()), GetParam().expected());
}

// The spoken text must begin with "tell" or "please tell", so "so tell sarah" does not qualify. A
// period or line break spoken after the name means that the split was intended, and the reply
// keeps it. The name "SARAH" in capitals and a reply that goes on with other words than the spoken
// ones are left alone too.
INSTANTIATE_TEST_SUITE_P(Requests, FixTellNamePeriodTest,
    ::testing::Values(
        ReplyCase { u"tell sarah i will be late", u"Tell Sarah. I will be late.", u"Tell Sarah I will be late." },
        ReplyCase { u"please tell sam i said hi", u"Please tell Sam. I said hi.", u"Please tell Sam I said hi." },
        ReplyCase { u"tell sarah. i will be late", u"Tell Sarah. I will be late.", nullptr },
        ReplyCase { u"tell sarah i will be late", u"Tell SARAH. I will be late.", nullptr },
        ReplyCase { u"so tell sarah i will be late", u"So tell Sarah. I will be late.", nullptr },
        ReplyCase { u"tell sarah\ni will be late", u"Tell Sarah. I will be late.", nullptr },
        ReplyCase { u"tell sarah i will be late", u"Tell Sarah. Is it late?", nullptr }));

} // namespace
