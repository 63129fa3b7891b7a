/*
 * Holds the take-back vocabulary to exact values: the cue table, the word sets, and the patterns
 * for signs, gaps, sentence ends and lead-in phrases. Cues are addressed by their row, so
 * inserting or moving one shifts the indexes in the first two tests. The sets are checked by size
 * and by a few telling members, so adding or removing a word means changing a count here as well.
 * The pattern tests set accepted texts beside close rejected ones, which marks where each pattern
 * stops.
 */
#include "cleanup/SpokenTakeBackCue.h"
#include "cleanup/SpokenTakeBackPatterns.h"
#include "cleanup/SpokenTakeBackWordSets.h"

#include "TextPrinter.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::SpokenTakeBack;
using namespace Qt::StringLiterals;

namespace {

TEST(SpokenTakeBackVocabularyTest, ThirteenCuesInTableOrder)
{
    QStringList phrases;
    for (const Cue& cue : cues())
        phrases << cue.words.join(u' ');
    // The longer phrase stands before the one it begins with. A search that takes the first
    // fitting row would otherwise stop at "let me rephrase" and leave "that" behind.
    EXPECT_EQ(phrases, (QStringList{u"let me rephrase that"_s, u"let me rephrase"_s, u"scratch that"_s,
                                    u"strike that"_s, u"delete that"_s, u"sorry i meant"_s, u"i meant"_s,
                                    u"no wait"_s, u"wait no"_s, u"actually no"_s, u"excuse me"_s, u"i mean"_s,
                                    u"correction"_s}));
    // Rows 0 to 4 only take words back; rows 5 to 12 put something else in their place. The row
    // number is printed on failure.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(cues()[i].action, Action::remove) << i;
    for (int i = 5; i < 13; ++i)
        EXPECT_EQ(cues()[i].action, Action::replace) << i;
    for (int i = 0; i < 13; ++i) {
        // Weak are rows 10 to 12: "excuse me", "i mean" and "correction". Of these, only
        // "correction" must also be set apart.
        EXPECT_EQ(cues()[i].strength, i >= 10 ? Strength::weak : Strength::strong) << i;
        EXPECT_EQ(cues()[i].setApart, i == 12) << i;
    }
}

TEST(SpokenTakeBackVocabularyTest, OrdinaryFollowerGroups)
{
    const auto followers = [](int cue) { return cues()[cue].ordinaryFollowers; };
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(followers(i).isEmpty());
    // Rows 5, 6 and 11, the "i meant" and "i mean" cues, share one group of followers, and "no
    // wait" and "wait no" share another. Whole groups are compared, so a word changed in just one
    // of them fails even when the sizes still agree.
    EXPECT_EQ(followers(5).size(), 10);
    EXPECT_EQ(followers(5), followers(6));
    EXPECT_EQ(followers(5), followers(11));
    EXPECT_EQ(followers(7).size(), 6);
    EXPECT_EQ(followers(7), followers(8));
    EXPECT_EQ(followers(9).size(), 4);
    EXPECT_EQ(followers(12).size(), 11);
    // Group D: 19 keys, three of them forms of address too, and every form of address.
    EXPECT_EQ(followers(10).size(), 19 - 3 + addressWords().size());
    // With 215 forms of address the size above comes to 19 - 3 + 215 = 231. The apostrophes are
    // straight, as in the token keys.
    EXPECT_TRUE(followers(10).contains(u"pardon"_s));
    EXPECT_TRUE(followers(10).contains(u"ma'am"_s));
    EXPECT_TRUE(followers(10).contains(u"y'all"_s));
    // "no wait time" is ordinary speech, not a take-back.
    EXPECT_TRUE(followers(7).contains(u"time"_s));
}

TEST(SpokenTakeBackVocabularyTest, WordSetSizesAsGiven)
{
    // The sets are held by pointer, so nothing is copied. A failure names the position in this
    // list, counted from 0: "set 4" is numberWords.
    const std::vector<std::pair<const CleanupWordSet*, qsizetype>> sets{
        {&addressWords(), 215},       {&weekdayNames(), 7},        {&monthNames(), 12},
        {&ambiguousMonthNames(), 3},  {&numberWords(), 55},        {&nonContentWords(), 115},
        {&reportingWords(), 31},      {&negationWords(), 27},      {&commonVerbs(), 82},
        {&additiveWords(), 9},        {&connectiveWords(), 9},     {&actionVerbs(), 41},
        {&valueVerbs(), 35},          {&beVerbs(), 4},             {&subjectPronouns(), 3},
        {&beContractions(), 4},       {&intentContractions(), 6},  {&shortDeterminers(), 7},
        {&modalVerbs(), 9},           {&needVerbs(), 7},           {&requestModals(), 4},
        {&determiners(), 11},         {&objectPronouns(), 7},      {&placeParticles(), 8},
        {&timePrepositions(), 11},    {&timesOfDay(), 6},          {&secondPersonWords(), 9},
        {&phraseStartWords(), 17},    {&topicPrepositions(), 8},   {&linkPrepositions(), 8},
        {&givingVerbs(), 15},
    };
    for (std::size_t i = 0; i < sets.size(); ++i) {
        EXPECT_EQ(sets[i].first->size(), sets[i].second) << "set " << i;
        for (const QString& key : *sets[i].first) {
            // Token keys are lowercase with straight apostrophes, so an entry with a capital or a
            // curly apostrophe could never equal one. The size check alone would not notice it.
            EXPECT_EQ(key, key.toLower()) << key.toStdString();
            EXPECT_FALSE(key.contains(QChar(0x2019))) << key.toStdString();
        }
    }
}

TEST(SpokenTakeBackVocabularyTest, SetsThatShareWords)
{
    // These words are in both sets, so a hit in monthNames alone does not settle that a month is
    // meant.
    for (const QString& month : {u"march"_s, u"may"_s, u"august"_s}) {
        EXPECT_TRUE(monthNames().contains(month));
        EXPECT_TRUE(ambiguousMonthNames().contains(month));
    }
    // Contractions with "n't" are no members; callers test the ending.
    EXPECT_TRUE(negationWords().contains(u"dont"_s));
    EXPECT_FALSE(negationWords().contains(u"don't"_s));
    EXPECT_TRUE(nonContentWords().contains(u"correction"_s));
    EXPECT_TRUE(nonContentWords().contains(u"won't"_s));
    EXPECT_TRUE(addressWords().contains(u"señorita"_s));
}

TEST(SpokenTakeBackVocabularyTest, SignsOfANumber)
{
    // The loops step through UTF-16 units, which works because each of these signs is a single
    // unit.
    for (const QChar c : u"$€£¥₹#"_s)
        EXPECT_TRUE(isCurrencySign(c));
    for (const QChar c : u"+\u2212~±≈<>≤≥"_s)
        EXPECT_TRUE(isNumberSign(c));
    for (const QChar c : u"-–—"_s)
        EXPECT_TRUE(isDashSign(c));
    // The plain hyphen counts as a dash, while the true minus U+2212 is a number sign, so code
    // looking for a negative number has to ask for both.
    EXPECT_FALSE(isNumberSign(u'-'));
    EXPECT_FALSE(isCurrencySign(u'%'));
}

TEST(SpokenTakeBackVocabularyTest, SentenceEnds)
{
    EXPECT_TRUE(containsSentenceEnd(u". "));
    EXPECT_TRUE(containsSentenceEnd(u"?!\""));
    EXPECT_TRUE(containsSentenceEnd(u"…)"));
    EXPECT_TRUE(containsSentenceEnd(u"\n"));
    // A stop with nothing after it is no sentence end; with a space after it, as in the first
    // case, it is.
    EXPECT_FALSE(containsSentenceEnd(u"."));
    EXPECT_FALSE(containsSentenceEnd(u", "));
    // The stop and the line break match separately, so the number of matches can exceed the number
    // of sentences ended.
    EXPECT_EQ(sentenceEndPattern().countMatches(u".\n"), 2);
}

TEST(SpokenTakeBackVocabularyTest, GapPatternsMatchWholeGaps)
{
    // The gap may hold spaces, tabs and at most one comma, but must not be empty. A second comma,
    // other punctuation or a line break rejects it.
    for (const char16_t* gap : {u" ", u", ", u",", u" ,\t", u"\t"})
        EXPECT_TRUE(matchesWhole(commaGapPattern(), gap)) << QString::fromUtf16(gap).toStdString();
    for (const char16_t* gap : {u"", u". ", u" - ", u",, ", u"\n", u" \n", u",\n"})
        EXPECT_FALSE(matchesWhole(commaGapPattern(), gap)) << QString::fromUtf16(gap).toStdString();
    // One bare separator or a run of spaces keeps a number together, as in 3.5 or 10:30. A
    // separator with a space beside it does not, so "3, 5" stays two numbers.
    for (const char16_t* gap : {u":", u",", u"/", u"-", u".", u"  "})
        EXPECT_TRUE(matchesWhole(numberGapPattern(), gap)) << QString::fromUtf16(gap).toStdString();
    for (const char16_t* gap : {u", ", u" :", u"", u".\n"})
        EXPECT_FALSE(matchesWhole(numberGapPattern(), gap)) << QString::fromUtf16(gap).toStdString();
    // A hyphen needs spaces around it to part clauses; without them it joins a word.
    EXPECT_TRUE(containsClausePunctuation(u" - "));
    EXPECT_TRUE(containsClausePunctuation(u" — "));
    EXPECT_FALSE(containsClausePunctuation(u"-"));
    EXPECT_TRUE(endsInContraction(u"we'll"));
    EXPECT_FALSE(endsInContraction(u"don't"));
}

TEST(SpokenTakeBackVocabularyTest, LeadInPhrasePatterns)
{
    // One fitting pattern out of the six is enough. The size is part of the array type, so a
    // change in the number of patterns must be made here too.
    const auto matchesAny = [](const std::array<Regex, 6>& patterns, const QString& phrase) {
        return std::any_of(patterns.begin(), patterns.end(), [&](const Regex& p) { return p.matches(phrase); });
    };
    for (const QString& phrase : {u"order"_s, u"we should buy"_s, u"can you make it"_s, u"set the timer to"_s,
                                  u"the price is at"_s, u"it costs"_s, u"i'll pay them"_s, u"our total ends in"_s})
        EXPECT_TRUE(matchesAny(amountPhrasePatterns(), phrase)) << phrase.toStdString();
    // The whole phrase must fit, and extra words at either end spoil it: "order" passes but
    // "please order" does not, "it costs" passes but "it costs a lot" does not. The noun counts as
    // well, since "set the timer to" passes and "set the dog to" fails.
    for (const QString& phrase : {u"the price"_s, u"set the dog to"_s, u"please order"_s, u"it costs a lot"_s})
        EXPECT_FALSE(matchesAny(amountPhrasePatterns(), phrase)) << phrase.toStdString();
    for (const QString& phrase : {u"let's meet on"_s, u"pick us up on"_s, u"we could book the room for"_s,
                                  u"the meeting is due on"_s, u"was the flight"_s, u"my report is due"_s})
        EXPECT_TRUE(matchesAny(datePhrasePatterns(), phrase)) << phrase.toStdString();
    for (const QString& phrase : {u"book the room"_s, u"the dog is"_s, u"let us meet"_s})
        EXPECT_FALSE(matchesAny(datePhrasePatterns(), phrase)) << phrase.toStdString();
    EXPECT_TRUE(callOrOpenPattern().matches(u"can you call"));
    EXPECT_TRUE(callOrOpenPattern().matches(u"open"));
    // Nothing may follow the verb.
    EXPECT_FALSE(callOrOpenPattern().matches(u"call them"));
}

} // namespace
