/*
 * Exercises DictionaryPass on dictated text: dictionary words, snippets, emoji names and near-miss
 * spellings, plus the caches that spare it repeated work. A shared fixture holds the word, snippet
 * and learned lists; a test fills them first and then calls a helper that hands them to the pass
 * as they stand. The spoken-form rules run from a table with one dictation per row. The cache
 * tests count pattern builds and the questions that reached the fake spell checker, so the order
 * of their calls is part of what they check.
 */
#include "store/DictionaryPass.h"
#include "support/FakeSpellChecker.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace Qt::StringLiterals;

namespace {

WordEntry word(const char* spoken, const char* written)
{
    return { QUuid::createUuid(), QString::fromUtf8(spoken), QString::fromUtf8(written) };
}

Snippet snippet(const char* phrase, const char* text)
{
    return { QUuid::createUuid(), QString::fromUtf8(phrase), QString::fromUtf8(text) };
}

class DictionaryPassTest : public ::testing::Test {
protected:
    WordsAndSnippets apply(const char* text, std::optional<QString> locale = u"en-US"_s)
    {
        // The empty third argument names no known-word test of the caller's, so the pass asks the
        // fixture's checker.
        return pass.applyWordsAndSnippets(QString::fromUtf8(text), locale, {}, words, snippets, learned);
    }
    QString spoken(const char* text)
    {
        return pass.replaceSpokenWords(QString::fromUtf8(text), WordField::spoken, words);
    }

    test::TemporaryUserDefaults defaults;
    // The words the checker knows. A word outside this list, such as Zintrex, counts as unknown
    // and so may be repaired.
    test::FakeSpellChecker checker { { u"I"_s, u"use"_s, u"daily"_s } };
    // Built from the two members above, so it must stay declared after them.
    DictionaryPass pass { checker, *defaults };
    std::vector<WordEntry> words;
    std::vector<Snippet> snippets;
    std::vector<WordEntry> learned;
};

struct PassCase {
    std::vector<std::pair<const char*, const char*>> words;
    const char* dictated;
    const char* written;
};

// GoogleTest finds this overload through the argument's namespace and prints the dictated text
// when a row fails.
void PrintTo(const PassCase& c, std::ostream* os)
{
    *os << "«" << c.dictated << "»";
}

class SpokenWordsTest : public DictionaryPassTest, public ::testing::WithParamInterface<PassCase> { };

TEST_P(SpokenWordsTest, ReplacesSpokenFormsByWrittenForms)
{
    for (const auto& [s, w] : GetParam().words)
        words.push_back(word(s, w));
    EXPECT_EQ(spoken(GetParam().dictated), QString::fromUtf8(GetParam().written));
}

// Where two entries could match at one place, the longer spoken form wins in either list order:
// "new york is new" gives "NYC is brand-new". For equal spoken forms the first entry wins. Matches
// do not overlap: in "a b c" the match "a b" uses up the b, so "b c" finds nothing and the result
// is "X c". An entry with an empty spoken or written side changes nothing.
const PassCase spokenCases[] = {
    { { { "new york", "New York City" } }, "I love new, york and NEW  YORK.",
        "I love New York City and New York City." },
    { { { "git hub", "GitHub" } }, "Push to Git Hub, then git hub!", "Push to GitHub, then GitHub!" },
    { { { "iphone", "iphone" } }, "my iPhone and my IPHONE", "my iPhone and my iphone" },
    { { { "com", "dot com" } }, "see example.com and com now", "see example.com and dot com now" },
    // Only a form that ends a dotted name is kept; the first part of a file or domain name is a word.
    { { { "report", "Report-2024" } }, "open report.pdf and the report", "open Report-2024.pdf and the Report-2024" },
    { { { "cantomelle", "Cantomelle" } }, "site cantomelle.io or www.cantomelle.io",
        "site Cantomelle.io or www.cantomelle.io" },
    { { { "io", "IO" } }, "site cantomelle.io, io", "site cantomelle.io, IO" },
    { { { "smith", "Smyth" } }, "email smith@example.com or Smith", "email smith@example.com or Smyth" },
    { { { "smith", "Smyth" } }, "email me at john smith at example dot com",
        "email me at john smith at example dot com" },
    { { { "new york", "NYC" }, { "new", "brand-new" } }, "new york is new", "NYC is brand-new" },
    { { { "new", "brand-new" }, { "new york", "NYC" } }, "new york is new", "NYC is brand-new" },
    { { { "data", "DATA" }, { "data", "Data" } }, "the data", "the DATA" },
    { { { "a b", "X" }, { "b c", "Y" } }, "a b c", "X c" },
    { { { "", "Empty" }, { "empty", "" } }, "empty words", "empty words" },
    { { { "(beta)", "β" } }, "the (beta) build", "the β build" },
    { { { "c++", "C++" } }, "I write c++ and c", "I write C++ and c" },
    { { { "new york", "New York" } }, "newyork, new-york and new yorker", "newyork, new-york and new yorker" },
    { { { "open ai", "OpenAI" } }, "«open ai», (Open AI)", "«OpenAI», (OpenAI)" },
};
INSTANTIATE_TEST_SUITE_P(Words, SpokenWordsTest, ::testing::ValuesIn(spokenCases));

TEST_F(DictionaryPassTest, WrittenFormsPutBackTheirExactShape)
{
    // Matching by the written field finds McDonald both joined and split by a space at its inner
    // capital, in any case. A comma in the gap stops the match here, whereas the spoken form "new
    // york" does match "new, york".
    words = { word("mc donald", "McDonald"), word("git hub", "GitHub") };
    EXPECT_EQ(pass.replaceSpokenWords(u"Mc Donald and mcdonald, not mc, donald; github"_s, WordField::written, words),
        u"McDonald and McDonald, not mc, donald; GitHub"_s);
}

TEST_F(DictionaryPassTest, SnippetReplacesOnlyTheWholeDictation)
{
    // The first two phrases differ in case only, so this also checks that the earlier one answers.
    // The dictation is trimmed to "My address" before it is compared.
    snippets = { snippet("my address", "1 Main Street"), snippet("My Address", "second"), snippet("sign off.", "x") };
    EXPECT_EQ(apply("  My address!  ").text, u"1 Main Street"_s);
    EXPECT_TRUE(apply("My address.").snippet);
    EXPECT_EQ(apply("send my address").text, u"send my address"_s);
    EXPECT_FALSE(apply("send my address").snippet);
    EXPECT_FALSE(apply("sign off").snippet) << "the stored phrase is not trimmed";
    // The stored phrase has é as one character and the dictation has e plus a combining accent;
    // both spellings must compare as equal.
    snippets = { snippet("caf\u00E9 order", "one flat white") };
    EXPECT_EQ(apply("Cafe\u0301 order.").text, u"one flat white"_s);
}

TEST_F(DictionaryPassTest, WordsThenEmojiThenNearMissRepairForEnglish)
{
    // In the first check the dictionary entry and the emoji name are both replaced. The later ones
    // dictate Zintrex, which matches no entry and can reach Zyntrex only by the near-miss repair.
    // That needs an English locale, so French or no locale leaves the word alone.
    words = { word("zyn trex", "Zyntrex"), word("kal vora", "Kalvora") };
    EXPECT_EQ(apply("I use zyn trex daily rocket emoji").text, u"I use Zyntrex daily 🚀"_s);
    EXPECT_EQ(apply("I use Zintrex daily").text, u"I use Zyntrex daily"_s);
    EXPECT_EQ(apply("I use Zintrex daily", u"fr-FR"_s).text, u"I use Zintrex daily"_s);
    EXPECT_EQ(apply("I use Zintrex daily", std::nullopt).text, u"I use Zintrex daily"_s);
    defaults->setBoolean(u"repairNearMissSpellings"_s, false);
    EXPECT_EQ(apply("I use Zintrex daily").text, u"I use Zintrex daily"_s);
}

TEST_F(DictionaryPassTest, LearnedSpellingsAreNearMissTargetsToo)
{
    // The word list stays empty, so the repair can take its target only from the learned list.
    learned = { word("Quillora", "Quillora") };
    EXPECT_EQ(apply("I use Kwillora daily").text, u"I use Quillora daily"_s);
}

TEST_F(DictionaryPassTest, CallersKnownWordTestReplacesTheSpellChecker)
{
    words = { word("zyntrex", "Zyntrex") };
    // With every word reported as known, nothing is a candidate for repair, although Zyntrex is in
    // the list. The checker must not be asked as well.
    const auto everythingKnown = [](const QString&) { return true; };
    EXPECT_EQ(pass.applyWordsAndSnippets(u"I use Zintrex"_s, u"en"_s, everythingKnown, words, snippets, learned).text,
        u"I use Zintrex"_s);
    EXPECT_TRUE(checker.asked.isEmpty());
}

TEST_F(DictionaryPassTest, PatternsAreBuiltOncePerWordListAndField)
{
    // The first call builds the spoken patterns, the second reuses them and the written field
    // needs its own, which makes two builds.
    words = { word("zyn trex", "Zyntrex") };
    spoken("a");
    spoken("b");
    pass.replaceSpokenWords(u"c"_s, WordField::written, words);
    EXPECT_EQ(pass.patternCache().builds(), 2);
    words.push_back(word("kal vora", "Kalvora"));
    EXPECT_EQ(spoken("kal vora"), u"Kalvora"_s);
    EXPECT_EQ(pass.patternCache().builds(), 3);
    // The list keeps its length here and only one entry's text changes, so the cache has to notice
    // changed contents, not just a changed size.
    words.back().written = u"Calvora"_s;
    EXPECT_EQ(spoken("kal vora"), u"Calvora"_s);
    EXPECT_EQ(pass.patternCache().builds(), 4);
}

TEST_F(DictionaryPassTest, SpellCheckerAnswersAreCachedUpToTheCapacity)
{
    EXPECT_TRUE(pass.isKnownWord(u"daily"_s));
    EXPECT_FALSE(pass.isKnownWord(u"Zintrex"_s));
    EXPECT_FALSE(pass.isKnownWord(u"Zintrex"_s));
    EXPECT_EQ(checker.asked.size(), 2);
    // Two answers are held already, so the loop adds distinct words until the cache is exactly
    // full. The next new word empties it and is then stored alone, which leaves a size of 1.
    for (qsizetype i = pass.answers().size(); i < KnownWordCache::kCapacity; ++i)
        pass.isKnownWord(u"w"_s + QString::number(i));
    EXPECT_EQ(pass.answers().size(), KnownWordCache::kCapacity);
    pass.isKnownWord(u"one more"_s);
    EXPECT_EQ(pass.answers().size(), 1);
    EXPECT_FALSE(pass.isKnownWord(u"Zintrex"_s));
    EXPECT_EQ(checker.asked.back(), u"Zintrex"_s) << "asked again after the cache was emptied";
}

TEST(SnippetTrim, WhiteSpaceLineBreaksAndPunctuation)
{
    // Trimming works on both ends only: the quotes and the exclamation mark go, the comma inside
    // stays. An emoji is not punctuation and is kept.
    EXPECT_EQ(trimmedForSnippet(u"\n «Hello, world!» \t"_s), u"Hello, world"_s);
    EXPECT_EQ(trimmedForSnippet(u"…"_s), QString());
    EXPECT_EQ(trimmedForSnippet(u"😀 ok"_s), u"😀 ok"_s);
}

} // namespace
