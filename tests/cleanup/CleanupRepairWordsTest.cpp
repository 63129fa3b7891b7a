/*
 * Checks the word list on which the repair steps build, and the helpers that work on it: gaps,
 * neighbours, protected spans and the alignment of two key lists. A word holds its range, its text
 * as written and a key for comparison. Gaps and ranges refer to the same text, so words and text
 * have to be passed together.
 */
#include "cleanup/CleanupRepairWords.h"

#include "TextPrinter.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::CleanupRepair;

namespace {

TEST(CleanupRepairWordsTest, WordsWithKeys)
{
    const Words found = words(QStringLiteral("Don’t stop, e-mail ÉMILE 👍 3pm"));
    ASSERT_EQ(found.size(), 6);
    // The key is lower case with a straight apostrophe, so "Don’t" and "don't" compare equal while
    // the text keeps its original form.
    EXPECT_EQ(found[0], (Word{{0, 5}, QStringLiteral("Don’t"), QStringLiteral("don't")}));
    EXPECT_EQ(found[2].text, QStringLiteral("e"));
    EXPECT_EQ(found[3].text, QStringLiteral("mail"));
    EXPECT_EQ(found[4].key, QStringLiteral("émile"));
    EXPECT_EQ(found[5].range, (TextRange{28, 3})) << "the emoji is two units";
    EXPECT_TRUE(words(QStringLiteral("… 👍 !")).isEmpty());
}

TEST(CleanupRepairWordsTest, GapsAroundTheWords)
{
    const QString text = QStringLiteral("  Hi, there.");
    // There is one gap more than there are words: before the first, between each two, and after
    // the last. Empty gaps are kept, so gap i stands in front of word i.
    EXPECT_EQ(gaps(words(text), text), (QStringList{"  ", ", ", "."}));
    // Without words the whole text is a single gap.
    EXPECT_EQ(gaps(words(QStringLiteral("?!")), QStringLiteral("?!")), QStringList{"?!"});
    const QString plain = QStringLiteral("one two");
    EXPECT_EQ(gaps(words(plain), plain), (QStringList{"", " ", ""}));
}

TEST(CleanupRepairWordsTest, AdjacentOnlyAcrossSpacesAndTabs)
{
    const QString text = QStringLiteral("Hi, there \t friend.Done");
    const Words all = words(text);
    // The comma separates the two words, so they aren't neighbours although they follow each other
    // in the list.
    EXPECT_EQ(adjacentWord(all, 0, 1, text), std::nullopt);
    EXPECT_EQ(adjacentWord(all, 1, 1, text)->text, QStringLiteral("friend"));
    EXPECT_EQ(adjacentWord(all, 2, -1, text)->text, QStringLiteral("there"));
    // A full stop without a space also separates. The two checks after this one step off either
    // end of the list.
    EXPECT_EQ(adjacentWord(all, 2, 1, text), std::nullopt);
    EXPECT_EQ(adjacentWord(all, 0, -1, text), std::nullopt);
    EXPECT_EQ(adjacentWord(all, 3, 1, text), std::nullopt);
}

TEST(CleanupRepairWordsTest, ProtectedSpansThenAddresses)
{
    // The address comes first in the text but last in the result, since spans are collected by
    // kind. Code that uses the list can't assume it is sorted by position.
    const QString text = QStringLiteral("mail sam@x.com or read “the memo” at https://x.io/a");
    const std::vector<TextRange> spans = protectedSpans(text);
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(text.mid(spans[0].start, spans[0].length), QStringLiteral("“the memo”"));
    EXPECT_EQ(text.mid(spans[1].start, spans[1].length), QStringLiteral("https://x.io/a"));
    EXPECT_EQ(text.mid(spans[2].start, spans[2].length), QStringLiteral("sam@x.com"));
}

using Pairs = std::vector<std::pair<qsizetype, qsizetype>>;

TEST(CleanupRepairWordsTest, AlignKeys)
{
    EXPECT_EQ(alignKeys({"a", "b"}, {}), Pairs{});
    EXPECT_EQ(alignKeys({}, {"a"}), Pairs{});
    EXPECT_EQ(alignKeys({"a", "b", "c"}, {"a", "b", "c"}), (Pairs{{0, 0}, {1, 1}, {2, 2}}));
    // When a key occurs twice, the later occurrence is matched.
    EXPECT_EQ(alignKeys({"x", "x"}, {"x"}), (Pairs{{1, 0}}));
    // Extra keys such as "um" and "uh" are skipped, and indexes rise on both sides from pair to
    // pair.
    EXPECT_EQ(alignKeys({"so", "we", "went", "home"}, {"um", "so", "we", "uh", "went", "home"}),
              (Pairs{{0, 1}, {1, 2}, {2, 4}, {3, 5}}));
    // "a" and "b" are swapped, so only one of them can be paired without crossing. Either choice
    // gives two pairs with "d"; the expected one is "b".
    EXPECT_EQ(alignKeys({"a", "b", "c", "d"}, {"b", "a", "d"}), (Pairs{{1, 0}, {3, 2}}));
}

} // namespace
