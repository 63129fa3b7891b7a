/*
 * Exercises the checks that work on phrases instead of single values: a sentence started again
 * after a cue, phrases opened by the same word, a phrase repeated with a change, the words leading
 * up to a slip, and whether a replacement reads as a correction. The helpers that look for a slip
 * tokenise a sample, work from its first cue and return the token where the slip starts, or
 * nullopt if the wording does not bear out a take-back.
 */
#include "cleanup/SpokenTakeBackEdit.h"
#include "cleanup/SpokenTakeBackPhraseChecks.h"

#include "TakeBackFixture.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::SpokenTakeBack;
using namespace Qt::StringLiterals;

namespace {

// Gives the token where the dropped sentence starts. A cue without a site and a sentence that was
// not restarted both come back as nullopt. The text must contain a cue, since the first one is
// taken directly.
std::optional<int> restartedSentence(const TokenizedText& text)
{
    const std::optional<CueSite> site = cueSiteOf(occurrences(text).at(0), text);
    return site ? restartedSentenceStart(*site, text) : std::nullopt;
}

// Each word brings its own leading space, so the result can be appended straight to a word and
// adds exactly count tokens.
QString words(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += u" x"_s;
    return text;
}

TEST(RestartedSentenceTest, SameSentenceStartedAgain)
{
    EXPECT_EQ(restartedSentence(TokenizedText(u"I'll send it Friday. Scratch that. I'll send it Monday."_s)), 0);
    EXPECT_EQ(restartedSentence(TokenizedText(u"Okay. I'll send it Friday. Scratch that. I'll send it Monday."_s)), 1);
    EXPECT_EQ(restartedSentence(TokenizedText(u"um I'll send it Friday. Scratch that. uh I'll send it Monday."_s)), 0);
    // The cue must follow a finished sentence and be one of its own.
    EXPECT_EQ(restartedSentence(TokenizedText(u"I'll send it Friday, scratch that, I'll send it Monday"_s)), std::nullopt);
    EXPECT_EQ(restartedSentence(TokenizedText(u"I'll send it Friday. Scratch that, I'll send it Monday"_s)), std::nullopt);
    // Other opening words, or a sentence end between them.
    EXPECT_EQ(restartedSentence(TokenizedText(u"I'll send it Friday. Scratch that. We'll send it Monday."_s)), std::nullopt);
    EXPECT_EQ(restartedSentence(TokenizedText(u"I'll send it Friday. Scratch that. I'll. Send it Monday."_s)), std::nullopt);
    // One shared word with nothing after it is not enough.
    EXPECT_EQ(restartedSentence(TokenizedText(u"I'll Friday. Scratch that. I'll"_s)), std::nullopt);
}

TEST(RestartedSentenceTest, ReachesThirtyTokensBack)
{
    // "I'll send", then padding, then "Friday": the cue stands 30 or 31 tokens after "I'll".
    EXPECT_EQ(restartedSentence(TokenizedText(u"I'll send"_s + words(27) + u" Friday. Scratch that. I'll send it."_s)), 0);
    EXPECT_EQ(restartedSentence(TokenizedText(u"I'll send"_s + words(28) + u" Friday. Scratch that. I'll send it."_s)),
              std::nullopt);
}

class AnchorPairingTest : public ::testing::TestWithParam<std::pair<const char16_t*, const char16_t*>> {};

TEST_P(AnchorPairingTest, PairsPhrasesOpenedByTheSameWord)
{
    const TokenizedText text(QString::fromUtf16(GetParam().first));
    const PairingBounds bounds = test::boundsAroundFirstCue(text);
    EXPECT_EQ(test::describe(text, anchorPairing(bounds, text), bounds), QString::fromUtf16(GetParam().second));
}

// The rows show the limits: the two phrases must differ, both need a word after the opening one,
// and "the very big blue box" finds no partner although "the blue box" does.
INSTANTIATE_TEST_SUITE_P(
    Phrases, AnchorPairingTest,
    ::testing::Values(std::pair{u"put it in the blue box, no wait, the red box", u"the blue box → the red box"},
                      std::pair{u"send it to the office, no wait, the lab", u"the office → the lab"},
                      std::pair{u"send it to Sam, no wait, to Alex", u"to Sam → to Alex"},
                      std::pair{u"put it in the box, no wait, the box", u"none"},
                      std::pair{u"send it to the office, no wait, the", u"none"},
                      std::pair{u"send it to the, no wait, the lab", u"none"},
                      std::pair{u"put it in the very big blue box, no wait, the red box", u"none"},
                      std::pair{u"send it to Sam, no wait, Alex", u"none"}));

TEST(RestatedPhraseTest, RepeatsWordsThenChangesOne)
{
    const auto restated = [](const QString& spoken) -> std::optional<int> {
        const TokenizedText text(spoken);
        const PairingBounds bounds = test::boundsAroundFirstCue(text);
        return restatedPhraseStart(bounds.floor, bounds.slipEnd, bounds.follower, bounds.limit, text);
    };
    EXPECT_EQ(restated(u"I'll take the blue shirt, no wait, I'll take the red shirt"_s), 0);
    // A word may be added as well as changed: after three repeated words, "shirt" meets "red".
    EXPECT_EQ(restated(u"I'll take the shirt, no wait, I'll take the red shirt"_s), 0);
    // "so" is token 0 and not part of the repeated phrase, so the slip starts at 1 and "so" stays.
    EXPECT_EQ(restated(u"so I'll take the blue shirt, no wait, I'll take the red shirt"_s), 1);
    EXPECT_EQ(restated(u"I'll take it, no wait, I'll take the red one"_s), std::nullopt);
    EXPECT_EQ(restated(u"I said I'll go and I'll go home, no wait, I'll go out"_s), std::nullopt);
    EXPECT_EQ(restated(u"I'll go home, no wait, I'll go"_s), std::nullopt);
    // Here the slip stops after the repeated words, and in the case above the replacement does;
    // either way there is no changed word to compare.
    EXPECT_EQ(restated(u"I'll take, no wait, I'll take it"_s), std::nullopt);
    EXPECT_EQ(restated(u"we fix the blue one, no wait, we fix the is one"_s), std::nullopt);
    EXPECT_EQ(restated(u"we fix the blue one, no wait, we fix the won't one"_s), std::nullopt);
}

TEST(LeadInWordsTest, WordsOfTheClauseBeforeTheSlip)
{
    const auto leadIn = [](const QString& spoken) {
        const TokenizedText text(spoken);
        QStringList found;
        for (const int i : leadInWords(text, test::tokenNumber(text, u"the")))
            found << text.token(i).text;
        return found;
    };
    EXPECT_EQ(leadIn(u"so please the blue box"_s), (QStringList{u"so"_s, u"please"_s}));
    EXPECT_EQ(leadIn(u"so, please the blue box"_s), (QStringList{u"please"_s}));
    // Words before the sentence end are left out, and so is "um", but "so" in front of it is still
    // found.
    EXPECT_EQ(leadIn(u"ok. so um please the blue box"_s), (QStringList{u"so"_s, u"please"_s}));
    EXPECT_EQ(leadIn(u"and then the blue box"_s), QStringList());
    EXPECT_EQ(leadIn(u"the blue box"_s), QStringList());
    EXPECT_EQ(leadIn(u"send it - the blue box"_s), QStringList());
    // A hyphen without spaces does not break the clause, as the spaced one above does.
    EXPECT_EQ(leadIn(u"send it-the blue box"_s), (QStringList{u"send"_s, u"it"_s}));

    const TokenizedText text(u"so please the box"_s);
    EXPECT_TRUE(allConnectives(leadInWords(text, 2), text));
    // An empty lead-in counts as all connectives, so a true result does not prove that there are
    // any words.
    EXPECT_TRUE(allConnectives({}, text));
    EXPECT_FALSE(allConnectives({0, 2}, text));
}

TEST(ReadsAsCorrectionTest, NoAdditionAndNoClauseBreak)
{
    const auto reads = [](const QString& spoken) {
        const TokenizedText text(spoken);
        return readsAsCorrection(text, 0, text.count() - 1);
    };
    EXPECT_TRUE(reads(u"the red box"_s));
    EXPECT_TRUE(reads(u"lab."_s));
    EXPECT_FALSE(reads(u"too"_s));
    EXPECT_FALSE(reads(u"the red box too"_s));
    EXPECT_FALSE(reads(u"the red box also"_s));
    EXPECT_FALSE(reads(u"the red box as well"_s));
    EXPECT_FALSE(reads(u"the red, box"_s));
    EXPECT_FALSE(reads(u"the red — box"_s));
    // These are the words of "as well" in the wrong order and not at the end, so they are no
    // addition.
    EXPECT_TRUE(reads(u"the well as box"_s));
}

} // namespace
