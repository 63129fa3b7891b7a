/*
 * Checks how finished text is split into paragraphs for the place it is written in. Tables of
 * cases pair a surface, a prose flag and a locale with the spoken and the laid-out text, and one
 * parameterised test sends them through RecordingWritingContext::applyLayout. Emails are split
 * into greeting, body and sign-off, messages and social posts are broken only at cue words, and
 * other surfaces or languages stay as they are. Two tests at the end call the pattern helpers
 * directly.
 */
#include "cleanup/DictationLayout.h"
#include "cleanup/LayoutPatterns.h"
#include "cleanup/RecordingWritingContext.h"

#include "TextPrinter.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

// One row of the tables. The name also becomes part of the test's name, so it must be unique
// within its table and use only letters and digits.
struct LayoutCase {
    const char* name;
    WritingSurface surface;
    bool allowsProseLayout;
    const char* locale;
    const char* spoken;
    const char* laidOut;
};

// GoogleTest finds this by argument lookup and prints the name in place of the struct's bytes.
void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTest, LaysOutTheFinishedText)
{
    const LayoutCase& c = GetParam();
    // The tone is the same for all rows, so a difference in the result comes from the surface, the
    // flag, the locale or the text.
    const RecordingWritingContext context{c.surface, WritingTone::preserve, c.allowsProseLayout};
    EXPECT_EQ(context.applyLayout(QString::fromUtf8(c.spoken), QString::fromLatin1(c.locale)),
              QString::fromUtf8(c.laidOut));
}

constexpr auto email = WritingSurface::email;
constexpr auto message = WritingSurface::message;
constexpr auto social = WritingSurface::social;
constexpr auto plain = WritingSurface::plain;

// The greeting ends in a comma and a blank line, and the body's first letter is raised unless the
// word is written like iPhone. Closing thanks, sign-off, name and company each take a line:
// "Thanks, Best regards, Jane Smith" becomes three. A final stop after the company is dropped.
// "Thanks, Tom is here." is no sign-off because the sentence goes on after the name, and in "hi
// Mr. Thanks for coming" the title itself is taken as the addressee.
const LayoutCase emailCases[] = {
    {"GreetingParagraphsThanksAndSignOff", email, false, "en-US",
     "Hi John, I wanted to follow up on the report. Also the budget is due Friday. Thanks, Best regards, Jane Smith",
     "Hi John,\n\nI wanted to follow up on the report.\n\nAlso the budget is due Friday.\n\nThanks,\nBest regards,\nJane Smith"},
    {"TitleNameAndCompanyFinalStopConsumed", email, false, "en-US",
     "Dear Dr. Smith, please find the file attached. Sincerely, Bob Jones, Acme Corp.",
     "Dear Dr. Smith,\n\nPlease find the file attached.\n\nSincerely,\nBob Jones\nAcme Corp"},
    {"CaseAsSpokenAndThanksWithoutCommaStaysInBody", email, false, "en-US",
     "hello there, Mark I am writing about the lease. thank you so much. best, Anna",
     "hello there, Mark,\n\nI am writing about the lease. thank you so much.\n\nBest,\nAnna"},
    {"TitleBeforeThanksIsTheAddressee", email, false, "en-US", "hi Mr. Thanks for coming",
     "hi Mr,\n\nThanks for coming"},
    {"BodyLikeIPhoneKeepsItsLowercase", email, false, "en-US", "Hi Sam, iPhone photos are attached.",
     "Hi Sam,\n\niPhone photos are attached."},
    {"BodyFirstLetterRaised", email, false, "en-US", "Hi Sam, eh that works.", "Hi Sam,\n\nEh that works."},
    {"AccentWrittenAsCombiningMarkRaisedWithItsLetter", email, false, "en-US", "Hi Sam, e\u0301tude attached.",
     "Hi Sam,\n\nE\u0301tude attached."},
    {"SingleLetterBodyRaised", email, false, "en-US", "Hi Sam, x", "Hi Sam,\n\nX"},
    {"SignOffKeepsItsOwnPunctuation", email, false, "en-US", "Hi Sam, the deck is ready. Thanks! Tom",
     "Hi Sam,\n\nThe deck is ready.\n\nThanks!\nTom"},
    {"ThanksBeforeSignOffNameAndCompany", email, false, "en-US",
     "Hi John, the plan is set. Thank you, Best regards, Jane Smith, Acme",
     "Hi John,\n\nThe plan is set.\n\nThank you,\nBest regards,\nJane Smith\nAcme"},
    {"OnlyGreetingAndSignOffNoEmptyBody", email, false, "en-US", "Hi John, thanks, Tom", "Hi John,\n\nThanks,\nTom"},
    {"GreetingBeforeASentenceOpening", email, false, "en-US", "Hey Priya I wanted to check in on the move.",
     "Hey Priya,\n\nI wanted to check in on the move."},
    {"TwoAddresseesAndSignOffAfterAnEmoji", email, false, "en-US", "Hi Ana and Bo, miss you ❤️ Talk soon, Sam",
     "Hi Ana and Bo,\n\nMiss you ❤️\n\nTalk soon,\nSam"},
    {"SignOffAfterAPictograph", email, false, "en-US", "Hi Ana, great work 🎉 Cheers, Ben",
     "Hi Ana,\n\nGreat work 🎉\n\nCheers,\nBen"},
    {"AccentedNames", email, false, "en_GB", "Hi José, gracias por todo. Cheers, Zoë",
     "Hi José,\n\nGracias por todo.\n\nCheers,\nZoë"},
    {"ThanksInsideASentenceIsNoSignOff", email, false, "en-US", "Hi Jo. Thanks, Tom is here.",
     "Hi Jo,\n\nThanks, Tom is here."},
    {"NoGreetingNoSignOffTrimmedWithCuesBroken", email, false, "en",
     "  The report is attached. If you could review it by Monday that would help.  ",
     "The report is attached.\n\nIf you could review it by Monday that would help."},
    {"SignOffWithoutGreeting", email, false, "en-US", "The file is attached. Best regards, Jane",
     "The file is attached.\n\nBest regards,\nJane"},
};

// Text that already has a line break is not split again, and a carriage return or a line separator
// counts as one. The exception is an English email whose greeting stands alone above a blank line:
// its end mark and trailing spaces become a comma, so "Bob!" turns into "Bob,", while the spaces
// on the blank line stay.
const LayoutCase lineBreakCases[] = {
    {"GreetingLineGetsAComma", email, false, "en-US", "Hi team.\n\nThe deploy is done.", "Hi team,\n\nThe deploy is done."},
    {"GreetingLineSpacesGoBlankLineStays", email, false, "en-US", "Good morning there, Alice and Bob!  \n  \nSee below.",
     "Good morning there, Alice and Bob,\n  \nSee below."},
    {"GreetingLineWithoutBlankLineUnchanged", email, false, "en-US", "Hi team.\nThe deploy is done.",
     "Hi team.\nThe deploy is done."},
    {"EmailWithLineBreaksIsNotLaidOutAgain", email, false, "en-US", "Hi John, the plan is set.\nThanks, Tom",
     "Hi John, the plan is set.\nThanks, Tom"},
    {"MessageWithLineBreakUnchanged", message, false, "en-US", "Sounds good.\nAlso can you send it?",
     "Sounds good.\nAlso can you send it?"},
    {"SocialWithLineSeparatorUnchanged", social, false, "en-US", "Big day. Also\u2028thanks all.",
     "Big day. Also\u2028thanks all."},
    {"PlainProseWithCarriageReturnUnchanged", plain, true, "en-US", "Hi Sam, quick note.\rCheers, Tom",
     "Hi Sam, quick note.\rCheers, Tom"},
};

// A cue opens a paragraph only after a sentence end and as a whole word, so "Great also fine" and
// "Alsoran" stay. Case does not matter, and the cue keeps the case it had. Greetings and sign-offs
// are left in the line here.
const LayoutCase messageCases[] = {
    {"CuesBecomeParagraphs", message, false, "en-US", "Sounds good. Also can you send the deck? As for Friday, I'm out.",
     "Sounds good.\n\nAlso can you send the deck?\n\nAs for Friday, I'm out."},
    {"CueIsCaseInsensitive", message, false, "en-US", "Great. also fine", "Great.\n\nalso fine"},
    {"CueWithoutSentenceEndStays", message, false, "en-US", "Great also fine", "Great also fine"},
    {"CueMustBeAWholeWord", message, false, "en-US", "Great. Alsoran was slow.", "Great. Alsoran was slow."},
    {"TypographicApostropheCue", social, false, "en-US", "Big news! I’d also like to thank the team.",
     "Big news!\n\nI’d also like to thank the team."},
    {"ContactCues", social, false, "en-US", "Launch is live. My email is below. You can reach me there.",
     "Launch is live.\n\nMy email is below.\n\nYou can reach me there."},
    {"MessageIsNeverLaidOutAsEmail", message, false, "en-US", "Hi Sam, quick note. Cheers, Tom",
     "Hi Sam, quick note. Cheers, Tom"},
};

// With the prose flag, plain text is treated as an email only if it has both a greeting and a
// sign-off; with one of them missing, just the cues are broken. Notes ignore the flag, an email
// subject stays on one line, and German or French text is left alone on any surface tried here.
const LayoutCase otherSurfaceCases[] = {
    {"PlainWithoutProseUnchanged", plain, false, "en-US", "Hi Sam, quick note. Cheers, Tom", "Hi Sam, quick note. Cheers, Tom"},
    {"PlainProseWithGreetingAndSignOffIsAnEmail", plain, true, "en-US", "Hi Sam, quick note. Cheers, Tom",
     "Hi Sam,\n\nQuick note.\n\nCheers,\nTom"},
    {"PlainProseWithoutSignOffOnlyBreaksCues", plain, true, "en-US", "Hi Sam, quick note. Also the file.",
     "Hi Sam, quick note.\n\nAlso the file."},
    {"PlainProseWithoutGreetingOnlyBreaksCues", plain, true, "en-US", "Quick note. Also the file. Cheers, Tom",
     "Quick note.\n\nAlso the file. Cheers, Tom"},
    {"EmailSubjectUnchanged", WritingSurface::emailSubject, false, "en-US", "Hi Sam, quick note. Also the file. Cheers, Tom",
     "Hi Sam, quick note. Also the file. Cheers, Tom"},
    {"NotesUnchanged", WritingSurface::notes, true, "en-US", "Hi Sam, quick note. Also the file. Cheers, Tom",
     "Hi Sam, quick note. Also the file. Cheers, Tom"},
    {"GermanEmailUnchanged", email, false, "de-DE", "Hi John, thanks, Tom", "Hi John, thanks, Tom"},
    {"FrenchMessageUnchanged", message, false, "fr-FR", "Super. Also demain.", "Super. Also demain."},
    {"GermanEmailWithLineBreaksUnchanged", email, false, "de-DE", "Hi team.\n\nDone.", "Hi team.\n\nDone."},
};

// The generator names tests after their row, as in
// Email/LayoutTest.LaysOutTheFinishedText/AccentedNames, so a failure points to its row without
// counting indexes.
INSTANTIATE_TEST_SUITE_P(Email, LayoutTest, ::testing::ValuesIn(emailCases),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(LineBreaks, LayoutTest, ::testing::ValuesIn(lineBreakCases),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Messages, LayoutTest, ::testing::ValuesIn(messageCases),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(OtherSurfaces, LayoutTest, ::testing::ValuesIn(otherSurfaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DictationLayoutTest, FirstMatchCapturesGivesEveryGroup)
{
    const auto captures = firstMatchCaptures(emailSignOffPattern(), QStringLiteral("Done. Cheers Tom"));
    ASSERT_TRUE(captures);
    // Entry 0 is the whole match, with its leading space but without the stop before it. Groups
    // that matched nothing stay as empty strings, so the name keeps index 3 whether or not group 2
    // took part.
    EXPECT_EQ(*captures, (QStringList{" Cheers Tom", "Cheers", "", "Tom", ""}));
    EXPECT_EQ(captures->size(), 5) << "a group that took no part is still listed";
    // Without a match the result is empty, not a list of empty strings.
    EXPECT_FALSE(firstMatchCaptures(emailSignOffPattern(), QStringLiteral("Done. See you")));
}

TEST(DictationLayoutTest, CommaAfterGreetingLineLeavesOtherTextsAlone)
{
    // Each text misses one condition: it has no greeting, no end mark to replace, a space before
    // the greeting, or more words after it on the same line.
    for (const char* text : {"Team update.\n\nBody", "Hi team\n\nBody", " Hi team.\n\nBody", "Hi team. Thanks\n\nBody"})
        EXPECT_EQ(commaAfterGreetingLine(QString::fromUtf8(text)), QString::fromUtf8(text)) << text;
    EXPECT_EQ(commaAfterGreetingLine(QStringLiteral("Hello.\n\nBody")), QStringLiteral("Hello,\n\nBody"));
    // The whole run of marks and the tab after it give way to a single comma.
    EXPECT_EQ(commaAfterGreetingLine(QStringLiteral("Hello there!!\t\n\nBody")), QStringLiteral("Hello there,\n\nBody"));
}

} // namespace
