/*
 * Checks two text searches that both answer with an optional offset in UTF-16 units, so that
 * first() of that offset is the part they found. lastSentenceEnd looks for the last end mark that
 * a new sentence follows, and alignCleanedWords for how far into a spoken piece a list of cleaned
 * words reaches. No offset means that nothing can be taken.
 */
#include "livecleanup/live/SentenceEnd.h"
#include "livecleanup/live/CleanedWordAlignment.h"

#include "cleanup/EditCheck.h"

#include "support/TextPrinter.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace cantomelle;

namespace {

struct SentenceEndCase {
    const char16_t* text;
    // The settled part before the last sentence end; nullptr when there is none.
    const char16_t* settled;
};

std::ostream& operator<<(std::ostream& os, const SentenceEndCase& c)
{
    return os << '"' << QString::fromUtf16(c.text).toStdString() << '"';
}

class SentenceEndTest : public ::testing::TestWithParam<SentenceEndCase> { };

TEST_P(SentenceEndTest, SettledPartEndsAfterTheLastRealEndMark)
{
    const QString text = QString::fromUtf16(GetParam().text);
    const std::optional<qsizetype> end = lastSentenceEnd(text);
    if (!GetParam().settled) {
        EXPECT_FALSE(end) << text.first(end.value_or(0)).toStdString();
        return;
    }
    ASSERT_TRUE(end);
    EXPECT_EQ(text.first(*end), QString::fromUtf16(GetParam().settled));
}

// A mark counts only when white space and then a capital or a digit follow, perhaps after closing
// quotes or brackets. In "One. Two! three" the small t rules out the second mark, so the search
// falls back to the first and settles "One."; "It ended." has nothing after it and settles
// nothing.
INSTANTIATE_TEST_SUITE_P(Texts, SentenceEndTest,
    ::testing::Values(SentenceEndCase { u"Dr. Smith came. He left", u"Dr. Smith came." },
        SentenceEndCase { u"See fig. 2 now", nullptr }, SentenceEndCase { u"It was 5 p.m. Then", nullptr },
        SentenceEndCase { u"So did I. Then we left", nullptr },
        SentenceEndCase { u"It was 9 am. Then", u"It was 9 am." },
        SentenceEndCase { u"We had 24. Then", u"We had 24." },
        SentenceEndCase { u"He said \"Stop.\" Then we ran", u"He said \"Stop.\"" },
        SentenceEndCase { u"He said “Stop!” Then we ran", u"He said “Stop!”" },
        SentenceEndCase { u"(Really?) Yes", u"(Really?)" }, SentenceEndCase { u"It ended. then it began", nullptr },
        SentenceEndCase { u"It ended.", nullptr }, SentenceEndCase { u"It ended.Then", nullptr },
        SentenceEndCase { u"It ended. ...", nullptr }, SentenceEndCase { u"One. Two! three", u"One." },
        SentenceEndCase { u"One. Two! Three? four", u"One. Two!" }, SentenceEndCase { u"Call at. 5 pm", u"Call at." },
        SentenceEndCase { u"Done.\nNext line", u"Done." }, SentenceEndCase { u"Ça va. École demain", u"Ça va." },
        SentenceEndCase { u"Ça va. école demain", nullptr },
        SentenceEndCase { u"Great 👍🏽. Next", u"Great 👍🏽." }, SentenceEndCase { u"", nullptr }));

TEST(SentenceEndScanTest, ManyEndMarksWithoutAWordAfterThemEndNothing)
{
    QString text = QStringLiteral("Start");
    // No word follows any of these marks, so the search has to turn down all 20,000 of them.
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral(". ");
    EXPECT_FALSE(lastSentenceEnd(text));
}

TEST(CleanedWordAlignmentTest, HesitationWordsArePassedOverOnlyWhenAllowed)
{
    const QString piece = QStringLiteral("um so we met uh on Monday then we left");
    const QStringList tokens = wordTokens(QStringLiteral("So we met on Monday."));
    // "um" and "uh" have no token of their own, and the spoken words left over after "Monday" do
    // not stop a match.
    const std::optional<qsizetype> end = alignCleanedWords(piece, tokens, true);
    ASSERT_TRUE(end);
    EXPECT_EQ(piece.first(*end), QStringLiteral("um so we met uh on Monday"));
    EXPECT_FALSE(alignCleanedWords(piece, tokens, false));
}

TEST(CleanedWordAlignmentTest, EveryCleanedWordMustBeTheNextSpokenWord)
{
    const QString piece = QStringLiteral("we met on Monday’s train");
    // The offset is 2 + 1 + 3 + 1 + 2 + 1 + 8 = 18; the curly apostrophe in the piece matches the
    // straight one in the token.
    EXPECT_EQ(alignCleanedWords(piece, wordTokens(QStringLiteral("We met on Monday's")), false), 18);
    EXPECT_FALSE(alignCleanedWords(piece, wordTokens(QStringLiteral("We saw on Monday")), true));
    EXPECT_FALSE(alignCleanedWords(piece, wordTokens(QStringLiteral("We met on Monday's train home")), true));
    // An empty word list gives no offset rather than 0.
    EXPECT_FALSE(alignCleanedWords(piece, {}, true));
}

TEST(CleanedWordAlignmentTest, AWordThatEndsInsideACharacterIsNotLinedUp)
{
    // The token ends after the e, but the combining accent belongs to that letter, so an offset of
    // 8 would cut the character in two.
    EXPECT_FALSE(alignCleanedWords(
        QStringLiteral("the cafe\u0301 opened"), { QStringLiteral("the"), QStringLiteral("cafe") }, false));
    EXPECT_EQ(alignCleanedWords(QStringLiteral("the café opened"), wordTokens(QStringLiteral("The café")), false), 8);
}

} // namespace
