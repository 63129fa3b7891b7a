/*
 * Checks how a refused reply is still put to use: its punctuation, capitals and line breaks are
 * laid over the words that were spoken, and the spoken words win wherever the two differ. The
 * tables go from replies that merge without conflict, through replies with changed words, to pairs
 * that give no merge. After them come the limits on length and the helpers that judge spelling
 * variants and the gaps between words.
 */
#include "cleanup/RejectedEditMerge.h"

#include "TextCase.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::CleanupRepair;

namespace {

// The prepared transcript, the refused reply and the merge (nullptr: no merge).
struct MergeCase {
    const char16_t* prepared;
    const char16_t* reply;
    const char16_t* merged;
};

// Prints just the reply, which is enough to find the row.
std::ostream& operator<<(std::ostream& os, const MergeCase& c)
{
    return os << '"' << QString::fromUtf16(c.reply).toStdString() << '"';
}

class MergeRejectedEditTest : public ::testing::TestWithParam<MergeCase> { };

TEST_P(MergeRejectedEditTest, Merges)
{
    const std::optional<QString> merged = mergeRejectedEdit(
        QString::fromUtf16(GetParam().prepared), QString::fromUtf16(GetParam().reply), std::nullopt);
    // The message in the else branch dereferences merged. That is sound because GoogleTest
    // evaluates it only on failure, which here means that merged holds a value.
    if (GetParam().merged)
        EXPECT_EQ(merged, QString::fromUtf16(GetParam().merged));
    else
        EXPECT_EQ(merged, std::nullopt) << merged->toStdString();
}

// A hesitation missing from the reply does not come back. Quoted words stay as spoken, so neither
// the capital nor the comma of "Go now," is taken over.
INSTANTIATE_TEST_SUITE_P(Punctuation, MergeRejectedEditTest,
    ::testing::Values(MergeCase { u"so we meet at noon then we eat", u"So, we meet at noon. Then we eat.",
                          u"So, we meet at noon. Then we eat." },
        MergeCase { u"so um we meet at noon then we eat", u"So, we meet at noon. Then we eat.",
            u"So, we meet at noon. Then we eat." },
        MergeCase { u"buy milk buy bread buy tea", u"• Buy milk\n• Buy bread\n• Buy tea",
            u"• Buy milk\n• Buy bread\n• Buy tea" },
        MergeCase { u"hi ann\nthe file is here", u"Hi Ann,\n\nThe file is here.", u"Hi Ann,\n\nThe file is here." },
        MergeCase {
            u"he said \"go now\" and left", u"He said, \"Go now,\" and left.", u"He said \"go now\" and left." }));

// A restored word takes the capital its place calls for: "tomorrow" follows "noon." and becomes
// "Tomorrow". After "Dr." no sentence starts, so "smith" stays lower case. Additions such as
// "today", "$" or 👍 are left out, and "3.5" goes back to "3 5" while the comma after "today" is
// kept.
INSTANTIATE_TEST_SUITE_P(WordsThatDiffer, MergeRejectedEditTest,
    ::testing::Values(MergeCase { u"we will meet at noon tomorrow and eat", u"We will meet at noon. And eat.",
                          u"We will meet at noon. Tomorrow and eat." },
        MergeCase { u"we meet at noon and eat", u"We meet at noon today, and eat.", u"We meet at noon and eat." },
        MergeCase { u"we meet at noon and eat", u"We meet at noon. Today we eat.", u"We meet at noon. And eat." },
        MergeCase {
            u"the color is nice and bright", u"The colour is nice, and bright!", u"The color is nice, and bright!" },
        MergeCase {
            u"the color is nice and bright", u"The colour-is nice, and bright!", u"The color is nice, and bright!" },
        MergeCase { u"we met dr. smith today", u"We met Dr. today.", u"We met Dr. smith today." },
        MergeCase { u"the score was 3 5 today ok", u"The score was 3.5 today, ok.", u"The score was 3 5 today, ok." },
        MergeCase { u"it costs 5 now and later", u"It costs $5 now, and later.", u"It costs 5 now, and later." },
        MergeCase { u"call me at noon", u"Call me at noon 👍.", u"Call me at noon" }));

// In the long row the reply shares five of nine spoken words, which is too few. A single spoken
// word, an empty reply, or a difference in the apostrophe alone gives no merge either.
INSTANTIATE_TEST_SUITE_P(NoMerge, MergeRejectedEditTest,
    ::testing::Values(MergeCase { u"um we meet", u"we meet", nullptr },
        MergeCase { u"we don't know it", u"We don’t know it", nullptr },
        MergeCase { u"one two three four five six seven eight nine",
            u"One two three four five, ten eleven twelve thirteen.", nullptr },
        MergeCase { u"hello", u"Hello.", nullptr }, MergeCase { u"we meet", u"", nullptr }));

// 600 words are merged and 601 are not. The 601 words take 601 × 4 + 600 = 3004 bytes, well under
// the 5001 tried at the end, so the two limits are tested apart.
TEST(MergeRejectedEditTest, LimitsOfTheSpokenWords)
{
    QStringList words;
    for (int i = 0; i < 601; ++i)
        words << QStringLiteral("word");
    EXPECT_EQ(mergeRejectedEdit(words.join(u' '), words.join(QStringLiteral(", ")), std::nullopt), std::nullopt);
    // Down to 600 words, with the reply again built from the same list.
    words.removeLast();
    EXPECT_NE(mergeRejectedEdit(words.join(u' '), words.join(QStringLiteral(", ")), std::nullopt), std::nullopt);
    const QString long5001 = test::paddedToBytes(QStringLiteral("word"), 5001);
    EXPECT_EQ(mergeRejectedEdit(long5001, long5001 + u'!', std::nullopt), std::nullopt);
}

TEST(MergeHelpersTest, SpellingVariants)
{
    // An inserted letter or a lost apostrophe is accepted as a variant.
    EXPECT_TRUE(isSpellingVariant(QStringLiteral("color"), QStringLiteral("colour")));
    EXPECT_TRUE(isSpellingVariant(QStringLiteral("don't"), QStringLiteral("dont")));
    // One letter of difference is not enough by itself. Very short words such as "a" and "dr", a
    // changed first letter, a much longer word and words with digits are all refused.
    EXPECT_FALSE(isSpellingVariant(QStringLiteral("a"), QStringLiteral("an")));
    EXPECT_FALSE(isSpellingVariant(QStringLiteral("color"), QStringLiteral("kolor")));
    EXPECT_FALSE(isSpellingVariant(QStringLiteral("cat"), QStringLiteral("catalog")));
    EXPECT_FALSE(isSpellingVariant(QStringLiteral("dr"), QStringLiteral("drs")));
    EXPECT_FALSE(isSpellingVariant(QStringLiteral("3pm"), QStringLiteral("3am")));
}

TEST(MergeHelpersTest, GapTests)
{
    // White space around the marks is ignored, and the result holds the marks alone. A comma does
    // not end a sentence, so it gives nullopt, as does a blank gap.
    EXPECT_EQ(terminalPunctuation(u" ?! \n"), QStringLiteral("?!"));
    EXPECT_EQ(terminalPunctuation(u". "), QStringLiteral("."));
    EXPECT_EQ(terminalPunctuation(u", "), std::nullopt);
    EXPECT_EQ(terminalPunctuation(u"  "), std::nullopt);
    // A gap without bullets passes, since no bullet is out of place. The flag decides about a
    // bullet with nothing before it; otherwise a line break has to come first, with a tab allowed
    // between. In "\n• •" the second bullet breaks the rule.
    EXPECT_TRUE(bulletsStartLines(u", ", false));
    EXPECT_TRUE(bulletsStartLines(u"• ", true));
    EXPECT_FALSE(bulletsStartLines(u"• ", false));
    EXPECT_TRUE(bulletsStartLines(u"\n\t• ", false));
    EXPECT_FALSE(bulletsStartLines(u" • ", false));
    EXPECT_FALSE(bulletsStartLines(u"\n• •", false));
    EXPECT_EQ(capitalizeUnlessCased(QStringLiteral("word")), QStringLiteral("Word"));
    // A word that already has a capital inside keeps its spelling, even at the start of a
    // sentence.
    EXPECT_EQ(capitalizeUnlessCased(QStringLiteral("iPhone")), QStringLiteral("iPhone"));
    EXPECT_EQ(capitalizeUnlessCased(QStringLiteral("éa")), QStringLiteral("Éa"));
}

} // namespace
