/*
 * Checks the patterns that find a saved form as a whole word in dictated text, and the rule that
 * decides whether a found span gets rewritten. Tables of PatternCase rows go through one
 * parameterized test, which matches each row with the text from build() and again with the Regex
 * from compile(), so the two cannot drift apart. Two plain tests pin the exact pattern text and
 * show that regex syntax inside a form stays literal. The ReplaceCase rows hand a location and
 * length straight to shouldReplace(), without running a pattern first.
 */
#include "personalize/DictationWordPatterns.h"
#include "runtime/Regex.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace Qt::StringLiterals;

namespace {

struct PatternCase {
    const char* form;
    bool allowComma;
    const char* text;
    // The matched substrings in text order, spelled as in the text and not as in the form; empty
    // when nothing may match.
    std::vector<const char*> found;
};

void PrintTo(const PatternCase& c, std::ostream* os)
{
    *os << "«" << c.form << "» in «" << c.text << "»";
}

class WordPatternTest : public ::testing::TestWithParam<PatternCase> { };

std::vector<QString> matchedTexts(const Regex& pattern, const QString& text)
{
    std::vector<QString> found;
    for (const RegexMatch& match : pattern.allMatches(text))
        found.push_back(match.captured(text));
    return found;
}

TEST_P(WordPatternTest, FindsTheFormAsAWholeWord)
{
    const PatternCase& c = GetParam();
    const QString form = QString::fromUtf8(c.form);
    const QString text = QString::fromUtf8(c.text);
    std::vector<QString> expected;
    for (const char* f : c.found)
        expected.push_back(QString::fromUtf8(f));
    // build() gives only text, so the case option is added here. compile() has to bring it along
    // itself, or rows such as "McDonald" finding "mcdonald" would fail below.
    EXPECT_EQ(
        matchedTexts(Regex(DictationWordPatterns::build(form, c.allowComma), Regex::CaseInsensitive), text), expected);
    const std::optional<Regex> compiled = DictationWordPatterns::compile(form, c.allowComma);
    ASSERT_TRUE(compiled);
    EXPECT_EQ(matchedTexts(*compiled, text), expected) << "the compiled form matches as the built text does";
}

// A space in the form stands for a run of spaces or tabs, with a comma before it only if allowed.
// A line break is no separator, and "new yorker" fails because a letter follows the form.
const PatternCase spacing[] = {
    { "new york", true, "New York, new  york and New\tYork", { "New York", "new  york", "New\tYork" } },
    { "new york", true, "new, york and New ,  York", { "new, york", "New ,  York" } },
    { "new york", false, "new, york and new york", { "new york" } },
    { "new york", true, "newyork new-york new yorker", {} },
    { "new york", true, "new\u00A0york", { "new\u00A0york" } },
    { "new york", true, "new\nyork", {} },
};
INSTANTIATE_TEST_SUITE_P(Spacing, WordPatternTest, ::testing::ValuesIn(spacing));

// A capital after a small letter allows a gap but does not demand one, so "OpenAI" also finds
// "open ai". The written space in "Open AI" is required, so that form skips "OpenAI".
const PatternCase camelCase[] = {
    { "McDonald", false, "Mc Donald, mcdonald and McDonald", { "Mc Donald", "mcdonald", "McDonald" } },
    { "OpenAI", false, "open ai and Open AI and OpenAI", { "open ai", "Open AI", "OpenAI" } },
    { "Open AI", false, "OpenAI and open  ai", { "open  ai" } },
};
INSTANTIATE_TEST_SUITE_P(CamelCase, WordPatternTest, ::testing::ValuesIn(camelCase));

// The guards look at letters, digits and combining marks only. "etc." is therefore found before a
// space or at the end but not in "etc.x", and "cafe" followed by U+0301 is a different word.
const PatternCase literal[] = {
    { "A+", false, "grade A+ and AA and A", { "A+" } },
    { "a.b", false, "a.b axb a-b", { "a.b" } },
    { "(x)", false, "(x) x (x", { "(x)" } },
    { "etc.", false, "etc.x etc. and etc.", { "etc.", "etc." } },
    { "etc.", false, "etc.5", {} },
    { "c++", false, "c++ c+ c", { "c++" } },
    { "\\d", false, "\\d 5", { "\\d" } },
    { "[ab]", false, "a [ab] b", { "[ab]" } },
    { "café", false, "Café cafés", { "Café" } },
    { "cafe", false, "cafe\u0301", {} },
    { "x", false, "x\u0301 x", { "x" } },
};
INSTANTIATE_TEST_SUITE_P(Literal, WordPatternTest, ::testing::ValuesIn(literal));

TEST(WordPatternBuild, GuardsAndSeparatorsAsSpecified)
{
    EXPECT_EQ(DictationWordPatterns::build(u"Open AI", false),
        uR"re((?<![\p{L}\p{N}\p{M}])Open[\p{Zs}\t]+AI(?![\p{L}\p{N}\p{M}]))re"_s);
    EXPECT_EQ(DictationWordPatterns::build(u"OpenAI", false),
        uR"re((?<![\p{L}\p{N}\p{M}])Open(?:[\p{Zs}\t]+)?AI(?![\p{L}\p{N}\p{M}]))re"_s);
    // Blanks around the form are not trimmed: the leading and the trailing run each become a
    // separator that the text must contain.
    EXPECT_EQ(DictationWordPatterns::build(u" a\t b ", true),
        uR"re((?<![\p{L}\p{N}\p{M}])(?:[\p{Zs}\t]*,)?[\p{Zs}\t]+a(?:[\p{Zs}\t]*,)?[\p{Zs}\t]+b(?:[\p{Zs}\t]*,)?[\p{Zs}\t]+(?![\p{L}\p{N}\p{M}]))re"_s);
}

TEST(WordPatternBuild, NoFormCanChangeWhatThePatternMatchesBeyondItself)
{
    for (const QString& form :
        { u".*"_s, u"a|b"_s, u"(?i)x"_s, u"\\E.*\\Q"_s, u"x{2,}"_s, u"$^"_s, u"a)(b"_s, u"#x"_s }) {
        const Regex pattern(DictationWordPatterns::build(form, true), Regex::CaseInsensitive);
        // The extra words are bait: an unescaped "a|b" would also match the lone a and b, and
        // "x{2,}" would match "xx".
        const QString text = u"zz "_s + form + u" zz a b xx"_s;
        const std::vector<RegexMatch> matches = pattern.allMatches(text);
        ASSERT_EQ(matches.size(), 1u) << form.toStdString();
        EXPECT_EQ(matches[0].captured(text), form);
    }
}

struct ReplaceCase {
    const char* text;
    qsizetype location;
    qsizetype length;
    const char* written;
    bool replaced;
};

void PrintTo(const ReplaceCase& c, std::ostream* os)
{
    *os << "«" << c.text << "» → " << c.written;
}

class ShouldReplaceTest : public ::testing::TestWithParam<ReplaceCase> { };

TEST_P(ShouldReplaceTest, DecidesAsTheRulesSay)
{
    const ReplaceCase& c = GetParam();
    EXPECT_EQ(DictationWordPatterns::shouldReplace(
                  c.location, c.length, QString::fromUtf8(c.text), QString::fromUtf8(c.written)),
        c.replaced);
}

// A span right after a dot that follows a letter or digit stays, as in "example.com" and
// "v2.Beta", while ".com" and "x..com" do not block it. "iPhone" keeps its inner capital against
// plain "iphone", but "gitHub" yields to "GitHub" and "git-hub".
const ReplaceCase replaceCases[] = {
    { "see example.com now", 12, 3, "dot com", false },
    { "see com now", 4, 3, "dot com", true },
    { ".com", 1, 3, "dot com", true },
    { "x..com", 3, 3, "dot com", true },
    { "my iPhone", 3, 6, "iphone", false },
    { "my IPHONE", 3, 6, "iphone", true },
    { "my iphone", 3, 6, "iphone", true },
    { "my Iphone", 3, 6, "iphone", true },
    { "my github", 3, 6, "GitHub", true },
    { "my gitHub", 3, 6, "GitHub", true },
    { "my gitHub", 3, 6, "git-hub", true },
    { "v2.Beta", 3, 4, "beta", false },
};
INSTANTIATE_TEST_SUITE_P(Rules, ShouldReplaceTest, ::testing::ValuesIn(replaceCases));

} // namespace
