/*
 * Checks the two ways to split a field into the dictated text and what stands before and after it.
 * makeCorrectionWindow works from the field and selection as they were before the insertion, while
 * makeCorrectionWindowFromRead looks for the inserted text in a field read afterwards. Both refuse
 * when the text would run into a neighbouring letter. The folding of line breaks and no-break
 * spaces is tested on its own and shows again in the search rows.
 */
#include "personalize/CorrectionWindow.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace Qt::StringLiterals;

namespace {

// The range is the part of the field that the insertion replaces, counted in UTF-16 units; a
// length of 0 is a bare caret.
struct WindowCase {
    const char* name;
    const char16_t* field;
    AccessibilityRange range;
    const char16_t* inserted;
    bool made;
};

class MakeWindowTest : public ::testing::TestWithParam<WindowCase> { };

TEST_P(MakeWindowTest, OnlyForATextStandingApart)
{
    const WindowCase& c = GetParam();
    EXPECT_EQ(makeCorrectionWindow(QString::fromUtf16(c.field), c.range, QString::fromUtf16(c.inserted)).has_value(),
        c.made);
}

// Only the characters right beside the range matter: beforeSlash passes because a space stands
// between the caret and the slash. In lengthTooLong, 2 + 3 passes the end of a text of 4. The
// emoji takes two units, so location 1 would cut it in half, while 3 lies after the space.
INSTANTIATE_TEST_SUITE_P(Cases, MakeWindowTest,
    ::testing::Values(WindowCase { "emptyField", u"", { 0, 0 }, u"hello there", true },
        WindowCase { "afterSpace", u"Dear Ann, ", { 10, 0 }, u"hello", true },
        WindowCase { "replacingSelection", u"one two three", { 4, 3 }, u"four", true },
        WindowCase { "emptyInserted", u"", { 0, 0 }, u"", false },
        WindowCase { "rightAfterLetter", u"abc", { 3, 0 }, u"hello", false },
        WindowCase { "rightBeforeDigit", u"7 days", { 0, 0 }, u"hello", false },
        WindowCase { "afterAt", u"mail jon@", { 9, 0 }, u"example", false },
        WindowCase { "beforeSlash", u" /path", { 0, 0 }, u"hello", true },
        WindowCase { "beforeDot", u".", { 0, 0 }, u"hello", false },
        WindowCase { "afterApostrophe", u"it\u2019", { 3, 0 }, u"s", false },
        WindowCase { "afterHyphen", u"well-", { 5, 0 }, u"known", false },
        WindowCase { "afterColon", u"note:", { 5, 0 }, u"hello", false },
        WindowCase { "negativeLocation", u"abc ", { -1, 0 }, u"x", false },
        WindowCase { "beyondEnd", u"abc ", { 5, 0 }, u"x", false },
        WindowCase { "lengthTooLong", u"abc ", { 2, 3 }, u"x", false },
        WindowCase { "splitsSurrogatePair", u"\U0001F600 ", { 1, 0 }, u"x", false },
        WindowCase { "afterEmoji", u"\U0001F600 ", { 3, 0 }, u"hello", true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CorrectionWindowTest, KeepsTheTextAroundTheInsertion)
{
    // Location 8 and length 8 cover "see you.", full stop included, so the text after begins with
    // the space.
    const auto window = makeCorrectionWindow(u"Hi Ann, see you. Bye"_s, { 8, 8 }, u"hello there"_s);
    ASSERT_TRUE(window);
    EXPECT_EQ(*window, (CorrectionWindow { u"Hi Ann, "_s, u"hello there"_s, u" Bye"_s, false }));
}

TEST(CorrectionWindowTest, MarksAFieldThatKeepsItsOwnLineBreak)
{
    const auto window = makeCorrectionWindow(u"\n"_s, { 0, 0 }, u"hello"_s);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->placeholderNewline);
}

TEST(CorrectionWindowTest, RefusesLongFieldsAndInsertions)
{
    // Both limits are inclusive. The long field is made of spaces, so no neighbouring letter can
    // cause the refusal.
    EXPECT_FALSE(makeCorrectionWindow(QString(kCorrectionFieldLimit + 1, u' '), { 0, 0 }, u"hello"_s));
    EXPECT_TRUE(makeCorrectionWindow(QString(kCorrectionFieldLimit, u' '), { 0, 0 }, u"hello"_s));
    EXPECT_FALSE(makeCorrectionWindow(u""_s, { 0, 0 }, QString(kCorrectionInsertedLimit + 1, u'a')));
    EXPECT_TRUE(makeCorrectionWindow(u""_s, { 0, 0 }, QString(kCorrectionInsertedLimit, u'a')));
}

TEST(CorrectionWindowTest, NormalisingFoldsLineBreakRunsAndNoBreakSpaces)
{
    const CorrectionMatchText out = normalizedForCorrectionMatch(u"a\r\n\nb\u00A0c"_s);
    EXPECT_EQ(out.text, u"a\nb c"_s);
    ASSERT_EQ(out.sources.size(), 5u);
    // There is one source range for each folded character, pointing into the original text. The
    // single line break stands for the three characters "\r\n\n" at 1 to 3, so "b" comes from 4.
    EXPECT_EQ(out.sources[1], (TextRange { 1, 3 }));
    EXPECT_EQ(out.sources[2], (TextRange { 4, 1 }));
    EXPECT_EQ(out.sources[3], (TextRange { 5, 1 }));
}

struct ReadCase {
    const char* name;
    const char16_t* field;
    qint64 caret;
    qint64 selectionLength;
    const char16_t* inserted;
    // The window's dictated text as found in the field, or null for none.
    const char16_t* found;
};

class WindowFromReadTest : public ::testing::TestWithParam<ReadCase> { };

TEST_P(WindowFromReadTest, FindsTheOneOccurrenceEndingAtTheCaret)
{
    const ReadCase& c = GetParam();
    const auto window = makeCorrectionWindowFromRead(
        QString::fromUtf16(c.field), { c.caret, c.selectionLength }, QString::fromUtf16(c.inserted));
    ASSERT_EQ(window.has_value(), c.found != nullptr);
    if (window) {
        EXPECT_EQ(window->inserted, QString::fromUtf16(c.found));
        // The pieces must join up to the field exactly, so the window keeps the field's own line
        // breaks and spaces, not those of the inserted text.
        EXPECT_EQ(window->before + window->inserted + window->after, QString::fromUtf16(c.field));
        EXPECT_FALSE(window->placeholderNewline);
    }
}

// In "twice" the second occurrence does end at the caret, but two matches leave it unclear which
// one was dictated. In ownTrailingLineBreak the caret at 8 is past the line break although the
// text ends at 7, and that is still accepted.
INSTANTIATE_TEST_SUITE_P(Cases, WindowFromReadTest,
    ::testing::Values(ReadCase { "once", u"Hi, see you soon", 16, 0, u"see you soon", u"see you soon" },
        ReadCase { "twice", u"see you see you", 15, 0, u"see you", nullptr },
        ReadCase { "absent", u"Hi there", 8, 0, u"see you", nullptr },
        ReadCase { "caretElsewhere", u"see you soon", 3, 0, u"see you soon", nullptr },
        ReadCase { "selection", u"see you soon", 12, 2, u"see you soon", nullptr },
        ReadCase { "crlfBecameLineFeed", u"one\ntwo ", 7, 0, u"one\r\ntwo", u"one\ntwo" },
        ReadCase { "fieldKeepsCrlf", u"one\r\ntwo", 8, 0, u"one\ntwo", u"one\r\ntwo" },
        ReadCase { "ownTrailingLineBreak", u"see you\n", 8, 0, u"see you", u"see you" },
        ReadCase { "noBreakSpace", u"see\u00A0you", 7, 0, u"see you", u"see\u00A0you" },
        ReadCase { "touchesLetter", u"xsee you", 8, 0, u"see you", nullptr }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
