/*
 * Checks where Regex finds its matches, what its replacements write and that a broken pattern
 * throws from the constructor. A range is a start and a length in UTF-16 units, as QString counts
 * them. Text needs one kind of escaping to serve as a pattern and another to serve as a
 * replacement template.
 */
#include "runtime/Regex.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

TEST(RegexTest, LookBehindWithAVariableLengthAlternation)
{
    static const Regex pattern(QStringLiteral("(?<=\\b(?:um|uh huh) )so\\b"), Regex::CaseInsensitive);
    const QString text = QStringLiteral("Um so we go. Uh huh so yes. also so");
    const auto matches = pattern.allMatches(text);
    ASSERT_EQ(matches.size(), 2u);
    // "Um " takes 3 units. "Um so we go. " takes 13 and "Uh huh " 7 more, which gives 20. The last
    // "so" follows "also", so it is no match.
    EXPECT_EQ(matches[0].range(), (TextRange{3, 2}));
    EXPECT_EQ(matches[1].range(), (TextRange{20, 2}));
}

TEST(RegexTest, RangesAreUtf16UnitsOverTextWithEmoji)
{
    const QString text = QStringLiteral("I \u2764\uFE0F it 😀 now 😀");
    static const Regex variation(QStringLiteral("\\u2764\\uFE0F"));
    auto heart = variation.firstMatch(text);
    ASSERT_TRUE(heart);
    EXPECT_EQ(heart->range(), (TextRange{2, 2}));

    static const Regex pictographic(QStringLiteral("\\p{Extended_Pictographic}"));
    const auto all = pictographic.allMatches(text);
    ASSERT_EQ(all.size(), 3u);
    // Eight units come before the first face, the heart and its selector U+FE0F among them. The
    // face takes 8 and 9 and " now " takes 10 to 14, so the second starts at 15.
    EXPECT_EQ(all[1].range(), (TextRange{8, 2})) << "a surrogate pair is two units";
    EXPECT_EQ(all[2].captured(text), QStringLiteral("😀"));
    EXPECT_EQ(all[2].range().start, 15);
}

TEST(RegexTest, GroupsThatDidNotTakePartAreInvalid)
{
    static const Regex pattern(QStringLiteral("(a)|(b)"));
    auto m = pattern.firstMatch(u"b");
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->group(1).isValid());
    EXPECT_EQ(m->group(2), (TextRange{0, 1}));
}

TEST(RegexTest, EscapedLiteralTextMatchesOnlyItself)
{
    const QString hostile = QStringLiteral("a.b*(c)[d]$\\ {2}|e");
    const Regex literal(Regex::escapedPattern(hostile));
    EXPECT_TRUE(literal.matches(QStringLiteral("x ") + hostile + QStringLiteral(" y")));
    // Left unescaped, the bar would let "e" match alone, and this text ends in one.
    EXPECT_FALSE(literal.matches(QStringLiteral("axbbb(c)[d]$\\  e")));
    const Regex word(QStringLiteral("word"));
    // Unescaped, $1 would be read as a group reference, and this pattern has no groups.
    EXPECT_EQ(word.replaceAll(u"a word", Regex::escapedTemplate(QStringLiteral("$1 \\ cost"))),
              QStringLiteral("a $1 \\ cost"));
}

TEST(RegexTest, ReplaceAllUsesGroupReferences)
{
    static const Regex pattern(QStringLiteral("(\\w+)@(\\w+)"));
    EXPECT_EQ(pattern.replaceAll(u"mail ann@host now", QStringLiteral("$2 at $1")), QStringLiteral("mail host at ann now"));
}

TEST(RegexTest, APatternThatDoesNotCompileIsRefused)
{
    EXPECT_THROW(Regex(QStringLiteral("(unclosed")), std::invalid_argument);
}

} // namespace
