/*
 * Pins the shared word lists by size, spelling, order and sample members, so that an accidental
 * edit of a list shows up as a failed test.
 */
#include "cleanup/CleanupWordSets.h"

#include "TextPrinter.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

TEST(CleanupWordSetsTest, SizesAsGiven)
{
    EXPECT_EQ(hesitationWords().size(), 5);
    EXPECT_EQ(functionWords().size(), 124);
    EXPECT_EQ(commonSentenceStarters().size(), 47);
    EXPECT_EQ(nameLinkWords().size(), 26);
    EXPECT_EQ(titleWords().size(), 18);
    EXPECT_EQ(knownAbbreviations().size(), 35);
    EXPECT_EQ(periodAbbreviations().size(), 28);
    EXPECT_EQ(discourseWords().size(), 9);
}

TEST(CleanupWordSetsTest, WordsAreLowercaseWithStraightApostrophes)
{
    // titleWords is left out because its entries are capitalised.
    for (const CleanupWordSet* set : {&hesitationWords(), &functionWords(), &commonSentenceStarters(),
                                      &nameLinkWords(), &knownAbbreviations(), &periodAbbreviations(),
                                      &discourseWords()}) {
        for (const QString& word : *set) {
            EXPECT_EQ(word, word.toLower());
            EXPECT_FALSE(word.contains(QChar(0x2019))) << word.toStdString();
        }
    }
    // Lookups compare exactly: "it's" is found with the straight apostrophe but not with the
    // typographic one, so text has to be brought to the straight form before a lookup.
    EXPECT_TRUE(functionWords().contains(QStringLiteral("it's")));
    EXPECT_TRUE(functionWords().contains(QStringLiteral("won't")));
    EXPECT_FALSE(functionWords().contains(QStringLiteral("it’s")));
}

TEST(CleanupWordSetsTest, TitlesInPatternOrder)
{
    // Joining makes the order count too: swapping Mr and Mrs fails although the members stay the
    // same.
    EXPECT_EQ(titleWords().join(u'|'), QStringLiteral("Dr|Mr|Mrs|Ms|Mx|Prof|St|Rev|Fr|Capt|Sgt|Lt|Gen|Sen|Rep|Gov|Pres|Hon"));
}

TEST(CleanupWordSetsTest, AbbreviationSetsDiffer)
{
    // Titles are lowered first, as knownAbbreviations holds "dr" and not "Dr".
    for (const QString& title : titleWords())
        EXPECT_TRUE(knownAbbreviations().contains(title.toLower())) << title.toStdString();
    // These seven are known abbreviations but not period abbreviations; the sizes above differ by
    // as many, 35 - 28 = 7.
    for (const char* word : {"co", "no", "gen", "rep", "hon", "est", "fig"}) {
        EXPECT_TRUE(knownAbbreviations().contains(QString::fromLatin1(word))) << word;
        EXPECT_FALSE(periodAbbreviations().contains(QString::fromLatin1(word))) << word;
    }
    EXPECT_TRUE(periodAbbreviations().contains(QStringLiteral("blvd")));
    EXPECT_FALSE(knownAbbreviations().contains(QStringLiteral("Dr")));
}

TEST(CleanupWordSetsTest, SampleMemberships)
{
    EXPECT_TRUE(hesitationWords().contains(QStringLiteral("uhm")));
    // Near misses mark where a list ends: "ten" is in, "eleven" is out.
    EXPECT_FALSE(hesitationWords().contains(QStringLiteral("hmm")));
    EXPECT_TRUE(commonSentenceStarters().contains(QStringLiteral("ten")));
    EXPECT_FALSE(commonSentenceStarters().contains(QStringLiteral("eleven")));
    EXPECT_TRUE(nameLinkWords().contains(QStringLiteral("off")));
    EXPECT_TRUE(discourseWords().contains(QStringLiteral("alright")));
    EXPECT_FALSE(discourseWords().contains(QStringLiteral("right")));
}

} // namespace
