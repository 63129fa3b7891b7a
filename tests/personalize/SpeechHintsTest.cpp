/*
 * Checks how dictionary words and learned spellings become one limited list of speech hints:
 * phrases are cleaned or dropped, repeats are merged, and the rest is put in order and cut at the
 * limit.
 */
#include "personalize/SpeechHints.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace Qt::StringLiterals;

namespace {

QStringList numbered(const QString& prefix, int count)
{
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list.append(prefix + QString::number(i));
    return list;
}

TEST(SpeechHints, CleansAndDropsPhrases)
{
    const QStringList dictionary {
        u"one two three four five six seven"_s, // 7 words
        QString(65, u'x'), // 65 scalars
        u"tab\there"_s, // control character
        u"line\nbreak"_s, // control character
        u"soft\u00ADhyphen"_s, // format character
        u"  Open   AI\u00A0\u00A0Labs "_s, // runs of spaces and no-break spaces
        QString(64, u'y'), // 64 scalars: kept
        u"   "_s, // no words
        QString(257, u'z'),
    };
    // Only two phrases survive: the one whose runs of blanks shrink to single spaces, and the one
    // of exactly 64 scalars.
    EXPECT_EQ(speechHintsFromWords(dictionary, {}, 100), (QStringList { u"Open AI Labs"_s, QString(64, u'y') }));
}

TEST(SpeechHints, LearnedSpellingInTheDictionaryIsListedOnceInItsDictionaryForm)
{
    // "github" leaves the learned group and takes the place and spelling of its dictionary entry,
    // so "Kalvora" is the only learned word ahead.
    EXPECT_EQ(speechHintsFromWords({ u"GitHub"_s, u"Zed"_s }, { u"github"_s, u"Kalvora"_s }, 100),
        (QStringList { u"Kalvora"_s, u"GitHub"_s, u"Zed"_s }));
}

TEST(SpeechHints, FirstTwentyLearnedThenDictionaryThenTheRest)
{
    const QStringList learned = numbered(u"learned"_s, 25);
    const QStringList dictionary = numbered(u"word"_s, 10);
    // The order is 20 learned, 10 from the dictionary, then the last 5 learned. A limit of 12
    // falls inside the first group, so no dictionary word gets in.
    EXPECT_EQ(speechHintsFromWords(dictionary, learned, 100), learned.mid(0, 20) + dictionary + learned.mid(20));
    EXPECT_EQ(speechHintsFromWords(dictionary, learned, 12), learned.mid(0, 12));
    EXPECT_TRUE(speechHintsFromWords({}, {}, 100).isEmpty());
}

TEST(SpeechHints, DuplicatesGiveOneHintTheFirstSpellingWins)
{
    EXPECT_EQ(speechHintsFromWords({ u"DataForge"_s, u"dataforge"_s }, {}, 100), QStringList { u"DataForge"_s });
    // The two accents are encoded differently but count as one word, and the hint uses the
    // composed form although the decomposed one came first.
    EXPECT_EQ(speechHintsFromWords({ u"cafe\u0301"_s, u"caf\u00E9"_s }, {}, 100), QStringList { u"caf\u00E9"_s });
}

} // namespace
