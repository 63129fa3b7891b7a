#include "cleanup/SpokenTakeBack.h"

#include "TextCase.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::SpokenTakeBack;
using cantomelle::test::TextCase;
using namespace Qt::StringLiterals;

namespace {

QString takenBack(const QString& text, const QStringList& protectedTerms = {})
{
    return applyEdits(text, Context(protectedTerms, false)).text;
}

class SpokenCorrectionTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(SpokenCorrectionTest, TakesBackWhatItCanPair)
{
    EXPECT_EQ(takenBack(GetParam().in()), GetParam().out());
}

INSTANTIATE_TEST_SUITE_P(
    Corrections, SpokenCorrectionTest,
    ::testing::Values(
        // Weekdays and dates.
        TextCase{u"let's meet on Tuesday, no wait, Wednesday at noon", u"let's meet on Wednesday at noon"},
        TextCase{u"The meeting is on Tuesday, no wait, Wednesday.", u"The meeting is on Wednesday."},
        TextCase{u"The lunch is on Friday, no wait, Saturday.", u"The lunch is on Saturday."},
        TextCase{u"let's meet on Tuesday, um, no wait, uh, Wednesday", u"let's meet on Wednesday"},
        TextCase{u"let's meet on March 3, no wait, March 4", u"let's meet on March 4"},
        TextCase{u"Pick me up on Tuesday, no wait, Wednesday morning at 9", u"Pick me up on Wednesday morning at 9"},
        TextCase{u"Let's meet on Tuesday, no wait, Wednesday before 5", u"Let's meet on Wednesday before 5"},
        TextCase{u"We'll ship it on Tuesday, no wait, Wednesday and call you", u"We'll ship it on Wednesday and call you"},
        TextCase{u"Let's meet on Tuesday, no wait, Wednesday, in the lobby.", u"Let's meet on Wednesday, in the lobby."},
        TextCase{u"let's meet on Tuesday, i mean, Wednesday", u"let's meet on Wednesday"},
        // Amounts and times.
        TextCase{u"the total is $20, no wait, $25", u"the total is $25"},
        TextCase{u"the price is $20, i mean, $25", u"the price is $25"},
        TextCase{u"the total is $20, correction, $25", u"the total is $25"},
        TextCase{u"let's meet at three, sorry I meant four", u"let's meet at four"},
        TextCase{u"let's meet at 3:30, no wait, 4:00", u"let's meet at 4:00"},
        TextCase{u"we need 5 dollars, no wait, 6 dollars", u"we need 6 dollars"},
        TextCase{u"It costs 20%, no wait, 25%", u"It costs 25%"},
        TextCase{u"Set the timer to 10 minutes, no wait, 15 minutes", u"Set the timer to 15 minutes"},
        TextCase{u"call me at 555 1234, no wait, 555 4321", u"call me at 555 4321"},
        TextCase{u"The flight leaves at 5, no wait, 6, no wait, 7", u"The flight leaves at 7"},
        // Anchor phrases.
        TextCase{u"send it to Sam, no wait, to Alex", u"send it to Alex"},
        TextCase{u"Send the invoice to Maria, no wait, to Peter.", u"Send the invoice to Peter."},
        TextCase{u"put it in the blue box, no wait, the red box", u"put it in the red box"},
        TextCase{u"send it to the office, no wait, the lab", u"send it to the lab"},
        TextCase{u"Please call the office, no wait, the lab.", u"Please call the lab."},
        TextCase{u"Give the report to Sam, no wait, to Alex, before Friday.", u"Give the report to Alex, before Friday."},
        TextCase{u"Send it to Sam, no wait, to Alex, for review.", u"Send it to Alex, for review."},
        // Restated phrases and restarted sentences.
        TextCase{u"I'll take the blue shirt, no wait, I'll take the red shirt", u"I'll take the red shirt"},
        TextCase{u"I'll take the shirt, no wait, I'll take the red shirt", u"I'll take the red shirt"},
        TextCase{u"I'll send it Friday. Scratch that. I'll send it Monday.", u"I'll send it Monday."},
        TextCase{u"um I'll send it Friday. Scratch that. I'll send it Monday.", u"I'll send it Monday."},
        TextCase{u"Let's meet at noon. Sorry I meant, let's meet at one.", u"Let's meet at one."},
        // The sentence end the edit deletes survives at the end of the replacement's sentence.
        TextCase{u"Let's meet on Tuesday? Sorry I meant Wednesday.", u"Let's meet on Wednesday?"},
        TextCase{u"Let's meet on Tuesday! Sorry I meant Wednesday!", u"Let's meet on Wednesday!"},
        TextCase{u"Let's meet on Tuesday? Sorry I meant Wednesday", u"Let's meet on Wednesday?"},
        // Two take-backs in one text.
        TextCase{u"send it to the office, no wait, the lab. Then call the office, sorry I meant, the lab.",
                 u"send it to the lab. Then call the lab."},
        // A cue that starts a sentence may have a capital; "I" always has one.
        TextCase{u"Send it to the office. No wait, the lab.", u"Send it to the lab."},
        TextCase{u"send it to the office, sorry I meant the lab", u"send it to the lab"},
        // The slip is looked for at most 12 words back.
        TextCase{u"I'll take the blue shirt and a pair of nice warm socks, no wait, I'll take the red shirt",
                 u"I'll take the red shirt"},
        // Saying and negation in an earlier sentence do not count.
        TextCase{u"Sam said no. Let's meet on Tuesday, no wait, Wednesday.", u"Sam said no. Let's meet on Wednesday."},
        // One sentence end between the slip and a strong cue.
        TextCase{u"let's meet on Tuesday. No wait, Wednesday.", u"let's meet on Wednesday."},
        // A refused occurrence does not stop a later one.
        TextCase{u"Hi, excuse me, doctor: send it to the office, no wait, the lab",
                 u"Hi, excuse me, doctor: send it to the lab"}));

// When in doubt the spoken words stay.
INSTANTIATE_TEST_SUITE_P(
    LeftAlone, SpokenCorrectionTest,
    ::testing::Values(
        // "sorry" or "no" alone is no cue.
        TextCase{u"meet at three, sorry, four", nullptr},
        TextCase{u"send it to Sam, no, to Alex", nullptr},
        TextCase{u"Is it Tuesday? No, Wednesday.", nullptr},
        // The cue in its ordinary sense.
        TextCase{u"there is no wait time on Tuesday", nullptr},
        TextCase{u"I meant it, no wait time", nullptr},
        TextCase{u"well actually no problem, send it Tuesday", nullptr},
        TextCase{u"sorry, excuse me, doctor, the total is $20", nullptr},
        TextCase{u"hi, excuse me, ma’am, the total is $20", nullptr},
        // Quoted speech, dictated quotations, code, links and addresses.
        TextCase{u"she wrote \"meet on Tuesday, no wait, Wednesday\" in the note", nullptr},
        TextCase{u"she wrote “let's meet on Tuesday, no wait, Wednesday”", nullptr},
        TextCase{u"quote let's meet on Tuesday, no wait, Wednesday unquote", nullptr},
        TextCase{u"run `send it to the office, no wait, the lab`", nullptr},
        TextCase{u"send it to bob@example.com, no wait, the lab", nullptr},
        TextCase{u"Email sam at example dot com. Scratch that. Email sam at example dot org.", nullptr},
        TextCase{u"open https://x.io/the-office, no wait, the lab", nullptr},
        // A word of saying or a negation earlier in the sentence.
        TextCase{u"Sam said to meet on Tuesday, no wait, Wednesday", nullptr},
        TextCase{u"we can't meet on Tuesday, no wait, Wednesday", nullptr},
        TextCase{u"don't send it to the office, no wait, the lab", nullptr},
        // A list of values, or a replacement that only extends the value or adds to it.
        TextCase{u"let's meet on Monday or Tuesday, no wait, Wednesday", nullptr},
        TextCase{u"let's meet on Monday, Tuesday, no wait, Wednesday", nullptr},
        TextCase{u"the price is twenty, no wait, twenty five", nullptr},
        TextCase{u"the price is twenty five, no wait, 30", nullptr},
        TextCase{u"let's meet at 5, no wait, 5pm", nullptr},
        TextCase{u"the price is $20, no wait, $25 too", nullptr},
        TextCase{u"Let's meet on Tuesday, no wait, Wednesday as well", nullptr},
        // Values whose kinds or signs differ.
        TextCase{u"the total is $20, no wait, 25", nullptr},
        TextCase{u"It costs 20%, no wait, 25", nullptr},
        TextCase{u"the meeting is on may 3, no wait, June 4", nullptr},
        // The words around the take-back do not fit it.
        TextCase{u"can you book the table for Tuesday, no wait, Wednesday", nullptr},
        // An object without a determiner ("have lunch") is no frame a date can follow.
        TextCase{u"Let's have lunch on Friday, no wait, Saturday.", nullptr},
        // A name after the cue repeats no word before it: neither a value, an anchor nor a
        // restated phrase.
        TextCase{u"I'll send it to John, sorry I meant Jane.", nullptr},
        TextCase{u"I think it was Tuesday. No wait, Wednesday.", nullptr},
        TextCase{u"Let's meet on Tuesday, no wait, Wednesday, you know", nullptr},
        TextCase{u"let's meet on Tuesday, no wait, Wednesday in the morning", nullptr},
        TextCase{u"We'll ship it on Tuesday, no wait, Wednesday and it works", nullptr},
        TextCase{u"The flight leaves at 5, no wait, 6 tomorrow", nullptr},
        // Weak cues edit only on a number or date.
        TextCase{u"I'll take the blue shirt, correction, I'll take the red shirt", nullptr},
        TextCase{u"send it to the office, i mean, the lab", nullptr},
        TextCase{u"the total is $20 correction $25", nullptr},
        // A cue word with a capital in mid-sentence, and cues at the ends.
        TextCase{u"let's meet on Tuesday, No wait, Wednesday", nullptr},
        TextCase{u"no wait, Wednesday", nullptr},
        TextCase{u"let's meet on Tuesday, no wait", nullptr},
        // Punctuation that the cue cannot stand between.
        TextCase{u"let's meet on Tuesday, no wait. Wednesday", nullptr},
        TextCase{u"let's meet on Tuesday, no wait / Wednesday", nullptr},
        TextCase{u"let's meet on Tuesday.\nNo wait, Wednesday", nullptr},
        TextCase{u"the price is $20. I mean, $25", nullptr},
        TextCase{u"let's meet on Tuesday, no\nwait, Wednesday", nullptr},
        TextCase{u"let's meet on Tuesday, no \nwait, Wednesday", nullptr},
        // A deletion needs the same sentence started again, after a finished one.
        TextCase{u"I'll send it Friday, scratch that, I'll send it Monday", nullptr},
        TextCase{u"I'll send it Friday. Scratch that. We'll send it Monday.", nullptr},
        TextCase{u"I'll take it, no wait, I'll take the red one", nullptr},
        TextCase{u"I'll take the blue shirt and a pair of nice warm wool socks, no wait, I'll take the red shirt", nullptr},
        TextCase{u"", nullptr}));

TEST(SpokenTakeBackTest, EditsNameTheInputsTokens)
{
    const EditedText once = applyEdits(u"let's meet on Tuesday, no wait, Wednesday at noon"_s, Context({}, false));
    EXPECT_EQ(once.edits, (std::vector<TokenRun>{{3, 6}}));

    // The second edit is found in the once-edited text but still names input tokens.
    const EditedText twice = applyEdits(u"The flight leaves at 5, no wait, 6, no wait, 7"_s, Context({}, false));
    EXPECT_EQ(twice.edits, (std::vector<TokenRun>{{4, 7}, {7, 10}}));

    EXPECT_TRUE(applyEdits(u"send it to Sam, no, to Alex"_s, Context({}, false)).edits.empty());
}

TEST(SpokenTakeBackTest, ProtectedTermsAreNeverTouched)
{
    const QString text = u"let's meet on Tuesday, no wait, Wednesday"_s;
    EXPECT_EQ(takenBack(text, {u"tuesday"_s}), text);
    EXPECT_EQ(takenBack(text, {u"Wednesday"_s}), text);
    EXPECT_EQ(takenBack(text, {u"No  Wait"_s}), text);
    // Terms elsewhere in the text, or only part of a word, do not stop the edit.
    EXPECT_EQ(takenBack(text + u". Then Tuesdays"_s, {u"Tuesdays"_s, u"Wed"_s}), u"let's meet on Wednesday. Then Tuesdays"_s);
    // Terms are matched as they stand, pattern characters and all.
    const QString amount = u"the total is $20, no wait, $25"_s;
    EXPECT_EQ(takenBack(amount, {u"$25"_s}), amount);
    EXPECT_EQ(takenBack(amount, {u"(.*)"_s, u"\\b"_s, u"[0-9]+"_s, u"$2"_s, u"20|25"_s}), u"the total is $25"_s);
}

TEST(SpokenTakeBackTest, BlankTermsAreDropped)
{
    const Context context({u"  "_s, u"New York"_s, u"\n"_s, u""_s, u" Sam "_s}, false);
    EXPECT_EQ(context.protectedTerms(), (QStringList{u"New York"_s, u" Sam "_s}));
    EXPECT_FALSE(context.keepsEveryWord());
}

TEST(SpokenTakeBackTest, KeepsEveryWordMakesNoEdit)
{
    const QString text = u"let's meet on Tuesday, no wait, Wednesday"_s;
    const EditedText result = applyEdits(text, Context({}, true));
    EXPECT_EQ(result.text, text);
    EXPECT_TRUE(result.edits.empty());
}

TEST(SpokenTakeBackTest, SizeLimitInUtf8Bytes)
{
    const QString start = u"let's meet on Tuesday, no wait, Wednesday."_s;
    const QString atLimit = test::paddedToBytes(start, 5000);
    const QString pastLimit = test::paddedToBytes(start, 5001);
    EXPECT_TRUE(takenBack(atLimit).startsWith(u"let's meet on Wednesday. word"_s));
    EXPECT_EQ(takenBack(pastLimit), pastLimit);
    const QString wide = start + u' ' + QString(2500, QChar(0x00E9));
    EXPECT_EQ(takenBack(wide), wide);
}

TEST(SpokenTakeBackTest, AtMostEightPasses)
{
    QString text = u"The flight leaves at 1"_s;
    for (int value = 2; value <= 11; ++value)
        text += u", no wait, "_s + QString::number(value);
    const EditedText result = applyEdits(text, Context({}, false));
    EXPECT_EQ(result.edits.size(), 8u);
    EXPECT_EQ(result.text, u"The flight leaves at 9, no wait, 10, no wait, 11"_s);
}

TEST(SpokenTakeBackTest, FollowerTakesTheCapitalOfTheSlip)
{
    EXPECT_EQ(takenBack(u"Fix the blue shirt, no wait, fix the red shirt."_s), u"Fix the red shirt."_s);
    // Nothing to take when the slip is lowercase or the follower has its own capital.
    EXPECT_EQ(takenBack(u"so fix the blue shirt, no wait, fix the red shirt"_s), u"so fix the red shirt"_s);
    EXPECT_EQ(takenBack(u"Fix the blue shirt, no wait, Fix the red shirt"_s), u"Fix the red shirt"_s);
    // "ß" upper-cases to two letters; the end mark after it still lands at the right place.
    EXPECT_EQ(takenBack(u"ẞig the blue shirt. No wait, ßig the red shirt"_s), u"SSig the red shirt."_s);
}

} // namespace
