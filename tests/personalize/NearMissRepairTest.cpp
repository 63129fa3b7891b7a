/*
 * Checks the repair that rewrites dictated words to a saved spelling when they sound nearly alike.
 * The tables drive the whole of repair(), which takes the text, the saved words and a test for
 * ordinary words. The BestTarget tests go one level down and look at the spelling and cost chosen
 * for a single window of words. For that they derive the keys in a fixed order: sound from the
 * spelling, skeleton and soft from the sound, softSkeleton from soft.
 */
#include "personalize/NearMissRepair.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace Qt::StringLiterals;

namespace {

// Ordinary English words of the dictations below.
bool isKnownWord(const QString& word)
{
    // Entries are in lower case because the lookup folds the word first. What is absent matters
    // too: "email" is not listed, so it may become "Emayl", while the listed "house" is never
    // turned into "Howse".
    static const QSet<QString> known { u"i"_s, u"use"_s, u"daily"_s, u"data"_s, u"forge"_s, u"is"_s, u"the"_s, u"new"_s,
        u"house"_s, u"pro"_s, u"me"_s, u"at"_s, u"dot"_s, u"com"_s, u"see"_s, u"and"_s, u"on"_s, u"build"_s,
        u"example"_s, u"path"_s, u"to"_s, u"today"_s, u"v"_s };
    return known.contains(word.toLower());
}

// One dictation with the words the user has saved. In the rows that must stay as they are,
// repaired repeats dictated.
struct RepairCase {
    std::vector<const char*> saved;
    const char* dictated;
    const char* repaired;
};

void PrintTo(const RepairCase& c, std::ostream* os)
{
    *os << "«" << c.dictated << "»";
}

class NearMissRepairTest : public ::testing::TestWithParam<RepairCase> { };

TEST_P(NearMissRepairTest, RepairsOnlyTrueNearMisses)
{
    QStringList saved;
    for (const char* word : GetParam().saved)
        saved.append(QString::fromUtf8(word));
    EXPECT_EQ(DictionaryNearMatch::repair(QString::fromUtf8(GetParam().dictated), saved, isKnownWord),
        QString::fromUtf8(GetParam().repaired));
}

// The saved spelling replaces the dictated case as well, so "ZINTREX," gives "Zyntrex," with its
// comma kept. Two words join into "DataForge" across a space or tab, and the plural s of
// "Zintorias" is carried over to "Zentorias".
const RepairCase repaired[] = {
    { { "Zyntrex" }, "I use Zintrex daily", "I use Zyntrex daily" },
    { { "Zyntrex" }, "I use ZINTREX, daily.", "I use Zyntrex, daily." },
    { { "Zyntrex" }, "(zintrex)", "(Zyntrex)" },
    { { "DataForge" }, "the data forge is new", "the DataForge is new" },
    { { "DataForge" }, "the data\tforge is new", "the DataForge is new" },
    { { "Zentoria" }, "see Zintorias today", "see Zentorias today" },
    { { "Emayl" }, "email", "Emayl" },
    { { "Zyntrex", "Kalvora" }, "zintrex and kalvorra", "Zyntrex and Kalvora" },
};
INSTANTIATE_TEST_SUITE_P(Repaired, NearMissRepairTest, ::testing::ValuesIn(repaired));

// Reasons to leave a text alone: "Dataforge" has no inner capital, so two words are not joined
// into it; "Zyntrex" and "Zintrecks" sound the same, so neither wins; and a word that is part of
// an address, handle, tag or path is not touched, even when the address is spoken. A comma, full
// stop or line break between two words also keeps them apart.
const RepairCase unchanged[] = {
    { { "Dataforge" }, "the data forge is new", "the data forge is new" },
    { { "Howse" }, "the house", "the house" },
    { { "e-mail", "Emayl" }, "email", "email" },
    { { "New York", "Zynt" }, "zint new yorc", "zint new yorc" },
    { { "Zyntrex", "ZyntrexPro" }, "Zyntrex pro", "Zyntrex pro" },
    { { "Zyntrex", "Zintrecks" }, "I use Zintrex", "I use Zintrex" },
    { { "Zyntrex" }, "build-zintrex.example.com", "build-zintrex.example.com" },
    { { "Zyntrex" }, "@zintrex #zintrex path/zintrex zintrex_v2", "@zintrex #zintrex path/zintrex zintrex_v2" },
    { { "Zyntrex" }, "see v.zintrex and zintrex:8080", "see v.zintrex and zintrex:8080" },
    { { "Zyntrex" }, "email me at zintrex at example dot com", "email me at zintrex at example dot com" },
    { { "Zyntrex" }, "zintrex@example.com", "zintrex@example.com" },
    { { "DataForge" }, "data, forge", "data, forge" },
    { { "DataForge" }, "data. forge", "data. forge" },
    { { "DataForge" }, "data\nforge", "data\nforge" },
    { {}, "I use Zintrex", "I use Zintrex" },
};
INSTANTIATE_TEST_SUITE_P(Unchanged, NearMissRepairTest, ::testing::ValuesIn(unchanged));

TEST(NearMissRepairLimits, LongTextsAndLongWordListsAreLeftAlone)
{
    const QString tail = u" Zintrex"_s;
    // The padding makes the text one character longer than the limit. Dropping one leading space
    // with mid(1) brings it exactly to the limit, where the repair still works.
    const QString longText = QString(DictionaryNearMatch::kNearMissTextLimit + 1 - tail.size(), u' ') + tail;
    EXPECT_EQ(DictionaryNearMatch::repair(longText, { u"Zyntrex"_s }, isKnownWord), longText);
    EXPECT_EQ(DictionaryNearMatch::repair(longText.mid(1), { u"Zyntrex"_s }, isKnownWord),
        longText.mid(1).replace(u"Zintrex"_s, u"Zyntrex"_s));

    // Repeated entries count one by one: the list holds a single word many times over, and adding
    // "Zyntrex" takes it one past the limit. Removing one repeat is enough to bring the repair
    // back.
    QStringList many(DictionaryNearMatch::kNearMissWordLimit, u"Qwerty"_s);
    many.append(u"Zyntrex"_s);
    EXPECT_EQ(DictionaryNearMatch::repair(u"I use Zintrex"_s, many, isKnownWord), u"I use Zintrex"_s);
    many.removeFirst();
    EXPECT_EQ(DictionaryNearMatch::repair(u"I use Zintrex"_s, many, isKnownWord), u"I use Zyntrex"_s);
}

TEST(NearMissRepairLimits, AsksTheKnownWordTestOnlyWhenThereAreTargets)
{
    int asked = 0;
    const DictionaryNearMatch::KnownWordTest counting = [&asked](const QString& word) {
        ++asked;
        return isKnownWord(word);
    };
    // "Zynt" is too short to become a target, so the text is returned without a single call of the
    // known-word test.
    EXPECT_EQ(DictionaryNearMatch::repair(u"see the house"_s, { u"Zynt"_s }, counting), u"see the house"_s);
    EXPECT_EQ(asked, 0);
}

TEST(BestTarget, PluralRetryNeedsALongUnknownWord)
{
    DictionaryNearMatch::SavedKeys keys;
    const QStringList saved { u"Zentoria"_s };
    // The lambda also fills keys as a side effect, so keys has to be declared before it. The flags
    // camel and known stay at their defaults.
    const std::vector<DictionaryNearMatch::Target> targets = [&] {
        std::vector<DictionaryNearMatch::Target> list;
        DictionaryNearMatch::Target t;
        t.written = u"Zentoria"_s;
        t.sound = DictionaryNearMatch::sound(t.written);
        t.skeleton = DictionaryNearMatch::skeleton(t.sound);
        t.soft = DictionaryNearMatch::soft(t.sound);
        t.softSkeleton = DictionaryNearMatch::skeleton(t.soft);
        list.push_back(t);
        keys.insert(DictionaryNearMatch::foldedKey(t.written));
        return list;
    }();
    // Without its s, "Zintorias" is one edit from "Zentoria", i for e, and the s is put back on
    // the result. The direct comparison below pays for the s as well and costs 2.
    const auto plural = DictionaryNearMatch::bestTargetWithPlural({ u"Zintorias"_s }, keys, isKnownWord, targets);
    ASSERT_TRUE(plural);
    EXPECT_EQ(plural->written, u"Zentorias"_s);
    EXPECT_EQ(plural->cost, 1);
    const auto direct = DictionaryNearMatch::bestTarget({ u"Zintorias"_s }, keys, isKnownWord, targets);
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->written, u"Zentoria"_s);
    EXPECT_EQ(direct->cost, 2);
}

// Targets made as the repair makes them, for the cost of one window.
std::optional<DictionaryNearMatch::TargetChoice> choice(
    const QString& word, const QStringList& saved, const DictionaryNearMatch::KnownWordTest& known = isKnownWord)
{
    DictionaryNearMatch::SavedKeys keys;
    std::vector<DictionaryNearMatch::Target> targets;
    for (const QString& written : saved) {
        DictionaryNearMatch::Target t;
        t.written = written;
        t.sound = DictionaryNearMatch::sound(written);
        t.skeleton = DictionaryNearMatch::skeleton(t.sound);
        t.camel = DictionaryNearMatch::isCamelCase(written);
        // A camel-case word is never treated as an ordinary one, so the known-word test is not
        // even asked about it.
        t.known = !t.camel && known(written);
        t.soft = DictionaryNearMatch::soft(t.sound);
        t.softSkeleton = DictionaryNearMatch::skeleton(t.soft);
        targets.push_back(t);
        keys.insert(DictionaryNearMatch::foldedKey(written));
    }
    return DictionaryNearMatch::bestTarget({ word }, keys, known, targets);
}

TEST(BestTarget, AnRThatClosesAVowelMaySoftenAtOneMore)
{
    // "Zarnex" sounds as "sarneks" and softens to "saneks", which is just how "Zanex" sounds. The
    // distance is then 0, and the softening adds the cost of 1.
    const auto softened = choice(u"Zanex"_s, { u"Zarnex"_s });
    ASSERT_TRUE(softened);
    EXPECT_EQ(softened->written, u"Zarnex"_s);
    EXPECT_EQ(softened->cost, 1);
    EXPECT_EQ(DictionaryNearMatch::repair(u"I use Zanex daily"_s, { u"Zarnex"_s }, isKnownWord), u"I use Zarnex daily"_s);
    EXPECT_FALSE(choice(u"Kalbora"_s, { u"Kalvora"_s })) << "an r before a vowel does not soften";
}

TEST(BestTarget, LongSoundsTolerateOneConsonantOfTheSkeleton)
{
    // With x as "ks" the sound has twelve symbols, long enough for the skeletons to differ in one
    // consonant, here b for v. That one edit is the cost.
    const auto tolerated = choice(u"Montrabelix"_s, { u"Montravelix"_s });
    ASSERT_TRUE(tolerated);
    EXPECT_EQ(tolerated->written, u"Montravelix"_s);
    EXPECT_EQ(tolerated->cost, 1);
    EXPECT_FALSE(choice(u"Kalbora"_s, { u"Kalvora"_s })) << "seven symbols need the same skeleton";
}

TEST(BestTarget, AStrictlyCloserWordWinsOverATie)
{
    EXPECT_FALSE(choice(u"Zintrex"_s, { u"Zyntrax"_s, u"Zintrux"_s })) << "two at the same cost";
    // The closest word stands last in one list and first in the other: an earlier tie must not
    // block a better word, nor may a later tie displace it.
    for (const QStringList& saved : { QStringList { u"Zyntrax"_s, u"Zintrux"_s, u"Zyntrex"_s },
             QStringList { u"Zyntrex"_s, u"Zyntrax"_s, u"Zintrux"_s } }) {
        const auto closest = choice(u"Zintrex"_s, saved);
        ASSERT_TRUE(closest) << saved.join(u' ').toStdString();
        EXPECT_EQ(closest->written, u"Zyntrex"_s);
        EXPECT_EQ(closest->cost, 0);
    }
}

TEST(BestTarget, ASavedOrdinaryWordIsMatchedOnlyAsItSounds)
{
    // The doubled d vanishes in the sound, so "Gardden" and "Garden" sound exactly alike, and that
    // is close enough even for an ordinary word.
    const auto withGarden = [](const QString& word) { return isKnownWord(word) || word.toLower() == u"garden"_s; };
    const auto sameSound = choice(u"Gardden"_s, { u"Garden"_s }, withGarden);
    ASSERT_TRUE(sameSound);
    EXPECT_EQ(sameSound->written, u"Garden"_s);
    // Word and saved spelling are the same in the next two checks; only the answer of the
    // known-word test differs, and it alone turns the match off.
    const auto withMarbenko = [](const QString& word) { return word.toLower() == u"marbenko"_s; };
    EXPECT_TRUE(choice(u"Mabenko"_s, { u"Marbenko"_s })) << "a word of the user's own is softened";
    EXPECT_FALSE(choice(u"Mabenko"_s, { u"Marbenko"_s }, withMarbenko)) << "an ordinary word never is";
    EXPECT_EQ(DictionaryNearMatch::repair(u"the gar den"_s, { u"Garden"_s }, withGarden), u"the gar den"_s)
        << "nor made of several words";
}

} // namespace
