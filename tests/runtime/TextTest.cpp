/*
 * Holds the text helpers to characters as a reader sees them rather than UTF-16 units: equality,
 * lengths, first and last character, case, prefixes and word counts. The functions are free and
 * share no state, so each test stands alone. The samples are chosen so that units and characters
 * disagree, such as an e with a combining accent, emoji with a skin tone, flags and CR LF.
 */
#include "runtime/Text.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

TEST(TextTest, CanonicallyEquivalentTextIsEqual)
{
    const QString composed = QStringLiteral("caf\u00E9");
    const QString decomposed = QStringLiteral("cafe\u0301");
    // The plain comparison goes unit by unit, 4 units against 5, and proves that the two samples
    // really differ before textEquals is asked to treat them as equal.
    EXPECT_NE(composed, decomposed);
    EXPECT_TRUE(textEquals(composed, decomposed));
    EXPECT_FALSE(textEquals(composed, QStringLiteral("cafe")));
    EXPECT_TRUE(textEquals(std::optional<QString>(composed), std::optional<QString>(decomposed)));
    EXPECT_TRUE(textEquals(std::optional<QString>(), std::optional<QString>()));
    // A present but null string is still a value, so it differs from an optional that holds
    // nothing.
    EXPECT_FALSE(textEquals(std::optional<QString>(QString()), std::optional<QString>()));
    EXPECT_TRUE(textEquals(std::vector<QString>{composed}, std::vector<QString>{decomposed}));
    EXPECT_FALSE(textEquals(std::vector<QString>{composed}, std::vector<QString>{composed, composed}));
}

TEST(TextTest, LengthsInBytesGraphemesAndUnits)
{
    // In UTF-16 units this is 1 + 2 + 1 + 1 + 1 + 4 = 10: the accent is a unit of its own, and the
    // thumb and its skin tone take two each. As characters it is a, the face, the accented e, b
    // and the thumb, which makes 5.
    const QString text = QStringLiteral("a😀e\u0301b👍🏽");
    EXPECT_EQ(text.size(), 10);
    EXPECT_EQ(utf8Length(text), qsizetype(text.toUtf8().size()));
    EXPECT_EQ(graphemeCount(text), 5);
    EXPECT_EQ(graphemeCount(u""), 0);
}

TEST(TextTest, FirstAndLastCharacterSpanWholeClusters)
{
    EXPECT_EQ(firstGraphemeLength(u""), 0);
    EXPECT_EQ(lastGraphemeLength(u""), 0);
    EXPECT_EQ(firstGraphemeLength(u"ab"), 1);
    EXPECT_EQ(firstGraphemeLength(u"\r\nx"), 2) << "CR LF is one character";
    EXPECT_EQ(lastGraphemeLength(u"x\r\n"), 2);
    EXPECT_EQ(firstGraphemeLength(QStringLiteral("e\u0301t")), 2);
    EXPECT_EQ(lastGraphemeLength(QStringLiteral("ok 👍🏽")), 4);
    // Three people of two units each and two joiners of one unit make 8.
    EXPECT_EQ(firstGraphemeLength(QStringLiteral("👨‍👩‍👧 hi")), 8);
    // A flag is two regional letters, each a surrogate pair, hence 4.
    EXPECT_EQ(lastGraphemeLength(QStringLiteral("flag 🇫🇷")), 4);
    EXPECT_EQ(lastGraphemeLength(u"."), 1);
}

TEST(TextTest, CharactersAreWholeClusters)
{
    // The views own nothing and point into the text that was passed. They outlive this statement
    // because QStringLiteral keeps its characters in static storage; a string built at run time
    // would have to be kept in a variable.
    const std::vector<QStringView> list = characters(QStringLiteral("ae\u0301👍🏽\r\n"));
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[1], QStringLiteral("e\u0301"));
    EXPECT_EQ(list[2], QStringLiteral("👍🏽"));
    EXPECT_EQ(list[3], QStringLiteral("\r\n"));
    EXPECT_TRUE(characters(u"").empty());
}

TEST(TextTest, CaseOfOneCharacter)
{
    EXPECT_TRUE(isUpperCaseCharacter(u"A"));
    EXPECT_TRUE(isUpperCaseCharacter(QStringLiteral("E\u0301")));
    // This letter lies outside the first 65536 code points and takes two units, so a check of a
    // single QChar would not recognise it.
    EXPECT_TRUE(isUpperCaseCharacter(QStringLiteral("\U0001D400"))) << "mathematical bold A";
    EXPECT_FALSE(isUpperCaseCharacter(u"a"));
    EXPECT_FALSE(isUpperCaseCharacter(u"1"));
    EXPECT_FALSE(isUpperCaseCharacter(u""));
    EXPECT_TRUE(isLowerCaseCharacter(u"\u00DF"));
    EXPECT_TRUE(isLowerCaseCharacter(QStringLiteral("e\u0301")));
    EXPECT_FALSE(isLowerCaseCharacter(u"\u01C5")) << "title case Dz is neither";
    EXPECT_FALSE(isUpperCaseCharacter(u"\u01C5"));
    EXPECT_FALSE(isLowerCaseCharacter(u"-"));
    EXPECT_TRUE(containsUpperCase(u"gitHub"));
    EXPECT_FALSE(containsUpperCase(u"github 42"));
}

TEST(TextTest, FoldingIgnoresCaseAndDiacritics)
{
    EXPECT_EQ(foldCaseAndDiacritics(QStringLiteral("Crème BRÛLÉE")), QStringLiteral("creme brulee"));
}

TEST(TextTest, PrefixNeverSplitsASurrogatePair)
{
    // The face occupies units 2 and 3, so a limit of 3 would cut it in half and the result falls
    // back to 2 units. A limit of 4 takes it whole.
    EXPECT_EQ(prefixUtf16(QStringLiteral("ab😀c"), 3), QStringLiteral("ab"));
    EXPECT_EQ(prefixUtf16(QStringLiteral("ab😀c"), 4), QStringLiteral("ab😀"));
}

TEST(TextTest, GraphemePrefixKeepsWholeCharacters)
{
    // Two characters are three units here, because the accent goes with its e.
    EXPECT_EQ(prefixGraphemes(QStringLiteral("e\u0301te\u0301"), 2), QStringLiteral("e\u0301t"));
    EXPECT_EQ(prefixGraphemes(QStringLiteral("👍🏽👍🏽"), 1), QStringLiteral("👍🏽"));
    EXPECT_EQ(prefixGraphemes(QStringLiteral("ab"), 5), QStringLiteral("ab"));
    EXPECT_EQ(prefixGraphemes(QStringLiteral("ab"), 0), QString());
}

TEST(TextTest, WordsLeaveOutSpacesAndPunctuation)
{
    EXPECT_EQ(countWords(u""), 0);
    EXPECT_EQ(countWords(u"  \n\t "), 0);
    EXPECT_EQ(countWords(u"Hello, world!"), 2);
    // The words are I, don't, know, 3.5 and km: an apostrophe or a decimal point inside a word
    // does not split it, and the free-standing dash counts for nothing.
    EXPECT_EQ(countWords(u"I don't know — 3.5 km"), 5);
    EXPECT_EQ(countWords(u"... !!"), 0);
    EXPECT_EQ(countWords(QStringLiteral("Grüße aus Köln")), 3);
}

} // namespace

