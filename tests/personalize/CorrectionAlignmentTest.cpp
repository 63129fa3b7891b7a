/*
 * Tests the comparison of inserted text with what a field holds after someone has edited it. A
 * CorrectionWindow keeps the text before, the inserted text and the text after; diffCorrections()
 * takes that with the field's present text and selection and returns the respelled words. The
 * table runs it on small edits, where an empty list means nothing was learned from the edit. Later
 * tests take word splitting, the single-correction check and the grouping of merged words
 * separately.
 */
#include "personalize/CorrectionAlignment.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace Qt::StringLiterals;

namespace {

struct Found {
    const char16_t* spelling;
    const char16_t* original;
    qsizetype location;
    bool atSentenceStart = false;
    bool splitMessage = false;
    // The corrected word's length in the field when it differs from its composed form's.
    qsizetype length = -1;
};

struct AlignmentCase {
    const char* name;
    const char16_t* before;
    const char16_t* inserted;
    const char16_t* after;
    // What the field holds now; the caret stands at its end unless `caret` is set.
    const char16_t* text;
    std::vector<Found> found;
    qint64 caret = -1;
    qint64 selectionLength = 0;
    // With this set, the line break in `after` may be missing from the field without voiding the
    // result; without it, a lost tail does.
    bool placeholderNewline = false;
};

void PrintTo(const AlignmentCase& c, std::ostream* os)
{
    *os << c.name;
}

class DiffCorrectionsTest : public ::testing::TestWithParam<AlignmentCase> { };

TEST_P(DiffCorrectionsTest, FindsTheWordsFixedByHand)
{
    const AlignmentCase& c = GetParam();
    const CorrectionWindow window { QString::fromUtf16(c.before), QString::fromUtf16(c.inserted),
        QString::fromUtf16(c.after), c.placeholderNewline };
    const QString text = QString::fromUtf16(c.text);
    const AccessibilityRange selection { c.caret < 0 ? text.size() : c.caret, c.selectionLength };
    std::vector<SpellingCorrection> expected;
    for (const Found& f : c.found) {
        const QString spelling = QString::fromUtf16(f.spelling);
        expected.push_back({ spelling, QString::fromUtf16(f.original), { f.location, f.length < 0 ? spelling.size() : f.length },
            f.atSentenceStart, f.splitMessage });
    }
    EXPECT_EQ(diffCorrections(text, selection, kCorrectionSplitBudget, window), expected);
}

// The same word changed at `count` places, with unchanged words between them.
std::u16string repeated(const char16_t* word, int count)
{
    std::u16string text;
    for (int i = 0; i < count; ++i)
        text += (i ? u" and " : u"") + std::u16string(word);
    return text;
}

// These strings must outlive the table, which keeps raw c_str() pointers into them, and must stand
// above it so that they are initialized first.
const std::u16string nineDictated = repeated(u"their", 9);
const std::u16string nineFixed = repeated(u"there", 9);
const std::u16string eightDictated = repeated(u"their", 8);
const std::u16string eightFixed = repeated(u"there", 8);

std::vector<Found> eightFound()
{
    std::vector<Found> found;
    // Five letters and the five units of " and " make each repeat ten long, and just the first
    // word opens a sentence.
    for (qsizetype i = 0; i < 8; ++i)
        found.push_back({ u"there", u"their", i * 10, i == 0 });
    return found;
}

// An edit is judged as a whole: eight changes are reported but nine give none, and a deletion, an
// insertion or an ambiguous split elsewhere also drops the plain their to there fix. In
// composedForm the reported word has 3 units but covers 4 in the field, where the mark is a
// separate unit. In splitStretch three words become two: kay tee gives Katie at 0 and mary gives
// Mary at 6, both flagged as split. Edits that put @, a slash, a colon, a dot or a digit against a
// word yield nothing.
const AlignmentCase alignmentCases[] = {
    { "oneWordMidSentence", u"Hello. ", u"I think their going home", u"", u"Hello. I think there going home",
        { { u"there", u"their", 15 } } },
    { "twoWordsBecomeOne", u"", u"the data base is down", u"", u"the database is down",
        { { u"database", u"data base", 4 } } },
    { "atSentenceStart", u"Done. ", u"zebulun called", u"", u"Done. Zebulon called",
        { { u"Zebulon", u"zebulun", 6, true } } },
    { "composedForm", u"", u"I met Zoe today", u"", u"I met Zoe\u0308 today", { { u"Zo\u00EB", u"Zoe", 6, false, false, 4 } } },
    { "keptTail", u"Hi ", u"see their house", u" Bye", u"Hi see there house Bye", { { u"there", u"their", 7 } } },
    { "nothingChanged", u"", u"see their house", u"", u"see their house", {} },
    { "gainedTextBefore", u"Hi ", u"see their house", u"", u"Hi, see there house", {} },
    { "lostTail", u"", u"see their house", u" Bye", u"see there house", {} },
    { "selection", u"", u"see their house", u"", u"see there house", {}, 2, 3 },
    { "caretInsideStillReported", u"", u"see their house", u"", u"see there house", { { u"there", u"their", 4 } },
        6 },
    { "droppedOwnLineBreak", u"", u"see their house", u"\n", u"see there house", { { u"there", u"their", 4 } }, -1,
        0, true },
    { "keptOwnLineBreak", u"", u"see their house", u"\n", u"see there house\n", { { u"there", u"their", 4 } }, -1, 0,
        true },
    { "eightChanges", u"", eightDictated.c_str(), u"", eightFixed.c_str(), eightFound() },
    { "nineChanges", u"", nineDictated.c_str(), u"", nineFixed.c_str(), {} },
    { "changeAndDeletion", u"", u"see their house and the old car", u"", u"see there house and the car", {} },
    { "changeAndInsertion", u"", u"see their house and the car", u"", u"see there house and the red car", {} },
    { "rewrite", u"", u"see their house", u"", u"visit the garden", {} },
    { "punctuationChanged", u"", u"see their house", u"", u"see there, house", {} },
    { "beforeAt", u"", u"write to jon at home", u"", u"write to jonn@ home", {} },
    { "afterSlash", u"", u"open the docs folder", u"", u"open the /dokks folder", {} },
    { "beforeColon", u"", u"the sheme works", u"", u"the scheme: works", {} },
    { "domainName", u"", u"visit exampel today", u"", u"visit example.com today", {} },
    { "digitBeforeWord", u"", u"meet at 7 oclok", u"", u"meet at 7.oclock", {} },
    { "digitTypedIntoWord", u"", u"meet at their place", u"", u"meet at the1r place", {} },
    { "notLearnable", u"", u"meet at their place", u"", u"meet at t place", {} },
    { "splitStretch", u"", u"kay tee mary came", u"", u"Katie Mary came",
        { { u"Katie", u"kay tee", 0, true, true }, { u"Mary", u"mary", 6, false, true } } },
    { "ambiguousSplitAlone", u"", u"ann a bell came", u"", u"Anna Bell came", {} },
    { "ambiguousSplitWithAnother", u"", u"ann a bell met their friend", u"", u"Anna Bell met there friend", {} },
    { "unrelatedWord", u"", u"meet at their place", u"", u"meet at banana place", {} },
};
// The names become parts of test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DiffCorrectionsTest, ::testing::ValuesIn(alignmentCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CorrectionAlignmentTest, WordsAreLettersJoinedByApostrophesOrHyphens)
{
    const std::vector<CorrectionWord> words = correctionWords(u"don't well-known 7up a-"_s);
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[0].text, u"don't"_s);
    EXPECT_EQ(words[1].text, u"well-known"_s);
    EXPECT_EQ(words[2].text, u"up"_s);
    // The last word starts at 21 and is 1 long: its trailing hyphen is left out because no letter
    // follows. In 7up the digit is left out and the rest counts as a word.
    EXPECT_EQ(words[3].range, (TextRange { 21, 1 }));
}

TEST(CorrectionAlignmentTest, SingleCorrectionNeedsEverythingElseUnchanged)
{
    const CorrectionWindow window { u""_s, u"see their house"_s, u""_s, false };
    EXPECT_TRUE(singleCorrection(u"see there house"_s, window));
    // The respelling is the same as above; the added exclamation mark alone spoils it.
    EXPECT_FALSE(singleCorrection(u"see there house!"_s, window));
    EXPECT_FALSE(singleCorrection(u"see their house"_s, window));
}

TEST(CorrectionAlignmentTest, GroupingsTryShorterRunsFirst)
{
    const QString inserted = u"their their their"_s;
    const std::vector<CorrectionWord> dictated = correctionWords(inserted);
    const std::vector<CorrectionWord> present = correctionWords(u"there there"_s);
    // Each hunk is a half-open range of dictated words, then one of present words. The first
    // grouping pairs word 0 with 0 and words 1 and 2 with 1; the second pairs words 0 and 1 with
    // 0, and 2 with 1. Comparing vectors makes the order part of the check.
    const std::vector<std::vector<CorrectionHunk>> expected {
        { { 0, 1, 0, 1 }, { 1, 3, 1, 2 } },
        { { 0, 2, 0, 1 }, { 2, 3, 1, 2 } },
    };
    EXPECT_EQ(correctionGroupings({ 0, 3, 0, 2 }, inserted, dictated, present), expected);
}

} // namespace
