/*
 * Checks the record of a cleaned front on its own, without a loop or a cleaner. The record holds
 * the part of the prepared text already dealt with, the white space and word that must come next,
 * and the cleaned wording of that part. A caller asks for the pending piece of a text that has
 * grown, then hands back a cleaned or edited version, which moves all three on together; joining
 * puts the rest behind the cleaned front. A refused piece must leave the record as it was.
 */
#include "livecleanup/live/TailCleanup.h"

#include "support/TextPrinter.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace Qt::StringLiterals;

namespace {

TailCleanup freshRecord(const QString& locale = u"en-US"_s, CleanupStyle style = CleanupStyle::light)
{
    return TailCleanup { QUuid::createUuid(), style, locale, {}, {}, {} };
}

// A pending piece is found only while the prepared text still begins with source plus
// continuation, here "We met on Monday. Then".
TailCleanup recordAfterMonday()
{
    TailCleanup record = freshRecord();
    record.source = u"We met on Monday."_s;
    record.continuation = u" Then"_s;
    record.cleaned = u"We met on Monday."_s;
    return record;
}

TEST(TailPendingPieceTest, AFirstPieceStartsAtItsFirstWord)
{
    // Marks and white space before the first word are passed over, and a text without a word has
    // no piece.
    EXPECT_EQ(freshRecord().pendingPiece(u"  ... so we met"_s), u"so we met"_s);
    EXPECT_EQ(freshRecord().pendingPiece(u" ,; !? "_s), std::nullopt);
    EXPECT_EQ(freshRecord().pendingPiece(u""_s), std::nullopt);
}

struct ContinuationCase {
    const char16_t* prepared;
    const char16_t* piece; // nullptr: no pending piece
};

class TailContinuationTest : public ::testing::TestWithParam<ContinuationCase> { };

TEST_P(TailContinuationTest, PieceBeginsWithTheCompleteContinuationWord)
{
    const std::optional<QString> piece = recordAfterMonday().pendingPiece(QString::fromUtf16(GetParam().prepared));
    if (GetParam().piece)
        EXPECT_EQ(piece, QString::fromUtf16(GetParam().piece));
    else
        EXPECT_EQ(piece, std::nullopt);
}

// The continuation has to match a whole word. "Thenceforth" and "Then's" go on past it and a
// combining accent changes one of its letters, while the apostrophe in "Then' said" has no letter
// after it and so ends the word. "Tuesday" and "Monday!" fail earlier, as the source itself no
// longer matches.
INSTANTIATE_TEST_SUITE_P(Texts, TailContinuationTest,
    ::testing::Values(ContinuationCase { u"We met on Monday. Thenceforth we left", nullptr },
        ContinuationCase { u"We met on Monday. Then we left", u"Then we left" },
        ContinuationCase { u"We met on Monday. Then", u"Then" },
        ContinuationCase { u"We met on Monday. Then's", nullptr },
        ContinuationCase { u"We met on Monday. Then’s", nullptr },
        ContinuationCase { u"We met on Monday. Then' said", u"Then' said" },
        ContinuationCase { u"We met on Monday. Then, we left", u"Then, we left" },
        ContinuationCase { u"We met on Monday. The\u0301n we left", nullptr },
        ContinuationCase { u"We met on Tuesday. Then we left", nullptr },
        ContinuationCase { u"We met on Monday! Then we left", nullptr }, ContinuationCase { u"We met", nullptr }));

TEST(TailPendingPieceTest, APieceTheRulePassesWouldStillChangeIsNotPending)
{
    const QString prepared = u"they is ready"_s;
    // The English rules would still change this text, so it is held back; the German locale and
    // the unchanged style give it out as it is.
    EXPECT_EQ(freshRecord().pendingPiece(prepared), std::nullopt);
    EXPECT_EQ(freshRecord(u"de-DE"_s).pendingPiece(prepared), prepared);
    EXPECT_EQ(freshRecord(u"en-GB"_s, CleanupStyle::unchanged).pendingPiece(prepared), prepared);
}

TEST(TailSettledPieceTest, OnlyFinishedSentencesAreSettled)
{
    EXPECT_EQ(freshRecord().settledPiece(u"Hello there. How are you. And then"_s), u"Hello there. How are you."_s);
    EXPECT_EQ(freshRecord().settledPiece(u"Hello there and then"_s), std::nullopt);
    // The search starts after the accepted source, so the first sentence is not given out again.
    EXPECT_EQ(
        recordAfterMonday().settledPiece(u"We met on Monday. Then we left. Later we came back"_s), u"Then we left."_s);
}

TEST(TailAcceptCleanedTest, FinishedSentencesAreTakenOverUpToTheNextWord)
{
    TailCleanup record = freshRecord();
    const QString prepared = u"so we met on monday, then we left early"_s;
    // The last sentence end in the cleaned text is the one after "Monday". Its five words line up
    // with the first five spoken ones, so the source takes those with their comma, and the next
    // word, " then", becomes the continuation.
    ASSERT_TRUE(record.acceptCleanedPiece(prepared, prepared, u"So we met on Monday. Then we left early"_s, true));
    EXPECT_EQ(record.source, u"so we met on monday,"_s);
    EXPECT_EQ(record.continuation, u" then"_s);
    EXPECT_EQ(record.cleaned, u"So we met on Monday."_s);

    const QString longer = prepared + u" and the train was late"_s;
    const std::optional<QString> next = record.pendingPiece(longer);
    ASSERT_EQ(next, u"then we left early and the train was late"_s);
    ASSERT_TRUE(record.acceptCleanedPiece(longer, *next, u"Then we left early. And the train was late"_s, true));
    EXPECT_EQ(record.source, u"so we met on monday, then we left early"_s);
    EXPECT_EQ(record.continuation, u" and"_s);
    EXPECT_EQ(record.cleaned, u"So we met on Monday. Then we left early."_s);
    // Joining trims the rest and adds one space but leaves its small first letter alone.
    EXPECT_EQ(record.joined(u" and the train was late. "_s),
        u"So we met on Monday. Then we left early. and the train was late."_s);
}

TEST(TailAcceptCleanedTest, HesitationWordsMayBeDroppedOnlyWhenAllowed)
{
    const QString prepared = u"um so we met uh on Monday then we left"_s;
    const QString cleaned = u"So we met on Monday. Then we left."_s;
    TailCleanup strict = freshRecord();
    const TailCleanup before = strict;
    // The dropped "um" breaks the word match here, and the refusal must not write even a part of
    // the record.
    EXPECT_FALSE(strict.acceptCleanedPiece(prepared, prepared, cleaned, false));
    EXPECT_EQ(strict, before);
    TailCleanup lenient = freshRecord();
    ASSERT_TRUE(lenient.acceptCleanedPiece(prepared, prepared, cleaned, true));
    EXPECT_EQ(lenient.source, u"um so we met uh on Monday"_s);
    EXPECT_EQ(lenient.continuation, u" then"_s);
}

struct RefusedCase {
    // Becomes part of the test's name, so it has to be unique and hold only ASCII letters, digits
    // or underscores.
    const char16_t* name;
    const char16_t* prepared;
    const char16_t* piece;
    const char16_t* cleaned;
};

class TailAcceptRefusedTest : public ::testing::TestWithParam<RefusedCase> { };

TEST_P(TailAcceptRefusedTest, RecordStaysAsItWas)
{
    TailCleanup record = freshRecord();
    const TailCleanup before = record;
    EXPECT_FALSE(record.acceptCleanedPiece(QString::fromUtf16(GetParam().prepared),
        QString::fromUtf16(GetParam().piece), QString::fromUtf16(GetParam().cleaned), true));
    EXPECT_EQ(record, before);
}

// To be accepted, the cleaned text needs a sentence end with a word after it, the piece must equal
// the one still pending, the words must match, and white space and a word must follow the taken
// part in the prepared text. In "monday.then" the white space is lacking, in "monday !!" the word.
INSTANTIATE_TEST_SUITE_P(Pieces, TailAcceptRefusedTest,
    ::testing::Values(
        RefusedCase { u"OnlyEndMarkAtTheVeryEnd", u"we met on monday", u"we met on monday", u"We met on Monday." },
        RefusedCase { u"PieceNoLongerPending", u"we met on monday then we left", u"we met on monday then",
            u"We met on Monday. Then" },
        RefusedCase { u"CleanedWordsDiffer", u"we met on monday then we left", u"we met on monday then we left",
            u"We saw him on Monday. Then we left" },
        RefusedCase { u"LetterRightAfterThePunctuation", u"we met on monday.then we left",
            u"we met on monday.then we left", u"We met on Monday. Then we left" },
        RefusedCase {
            u"NothingFollowsTheSentences", u"we met on monday.", u"we met on monday.", u"We met on Monday. Then" },
        RefusedCase {
            u"NoWordAfterTheWhiteSpace", u"we met on monday !!", u"we met on monday !!", u"We met on Monday. Then" }),
    [](const auto& info) { return QString::fromUtf16(info.param.name).toStdString(); });

TEST(TailAcceptEditedTest, TheWholeEditedPieceIsTakenOver)
{
    TailCleanup record = freshRecord();
    const QString prepared = u"we met on monday. then we left. and came"_s;
    // Both sentences are taken over, where acceptCleanedPiece would stop after "Monday." for want
    // of a word after the last mark. The edit is trimmed before it is kept.
    ASSERT_TRUE(record.acceptEditedPiece(
        prepared, u"we met on monday. then we left."_s, u" We met on Monday. Then we left.\n"_s));
    EXPECT_EQ(record.source, u"we met on monday. then we left."_s);
    EXPECT_EQ(record.continuation, u" and"_s);
    EXPECT_EQ(record.cleaned, u"We met on Monday. Then we left."_s);
    EXPECT_EQ(record.pendingPiece(prepared + u" back"_s), u"and came back"_s);
}

TEST(TailAcceptEditedTest, RefusedWithoutWhiteSpaceAndAWordAfterThePieceOrWithABlankEdit)
{
    const QString piece = u"hello there."_s;
    // In turn: no white space after the piece, no word after it, nothing at all after it, and a
    // text that does not begin with the piece.
    for (const QString& prepared :
        { u"hello there.then"_s, u"hello there. !!!"_s, u"hello there."_s, u"bye there. then"_s }) {
        TailCleanup record = freshRecord();
        EXPECT_FALSE(record.acceptEditedPiece(prepared, piece, u"Hello there."_s)) << prepared.toStdString();
        EXPECT_EQ(record.source, QString());
    }
    TailCleanup record = freshRecord();
    EXPECT_FALSE(record.acceptEditedPiece(u"hello there. then"_s, piece, u" \n "_s));
    // The same record still takes a good edit, so the blank one has not spoiled it.
    EXPECT_TRUE(record.acceptEditedPiece(u"hello there. then"_s, piece, u"Hello there."_s));
}

TEST(TailJoinTest, RestJoinsTheCleanedFrontWithOneSpace)
{
    EXPECT_EQ(freshRecord().joined(u" rest "_s), u"rest"_s);
    TailCleanup record = freshRecord();
    record.cleaned = u"One."_s;
    EXPECT_EQ(record.joined(u" rest "_s), u"One. rest"_s);
}

TEST(TailRestTextTest, ARestMayNotBeginWithClosingMarksOrPunctuation)
{
    EXPECT_EQ(tailRestText(u"  word here \n"_s), u"word here"_s);
    EXPECT_EQ(tailRestText(u"\"Quoted,\" he said"_s), u"\"Quoted,\" he said"_s);
    // The curly apostrophe of "’tis" is refused as well, because the same character closes a
    // quotation; the straight quote above is let through, as it may open one.
    for (const QString& rest : { u", and more"_s, u"” said"_s, u"’tis"_s, u") then"_s, u"] x"_s, u"} x"_s, u". x"_s,
             u"; x"_s, u": x"_s, u"! x"_s, u"? x"_s, u" \n"_s, QString() })
        EXPECT_EQ(tailRestText(rest), std::nullopt) << rest.toStdString();
}

} // namespace
