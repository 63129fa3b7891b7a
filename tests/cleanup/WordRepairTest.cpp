/*
 * Checks the repair of full stops wrongly set after a greeting or an opening word such as "So" or
 * "Okay": the stop turns into a comma or goes away, and the next word may lose its capital. Table
 * rows run through repairWords with a style and the spoken text; further tests cover limits, the
 * single steps and the form of the following word. The spoken text serves as evidence of how a
 * word was said where its capital could be a name or just a sentence start. Rows that must come
 * back unchanged matter as much as the others, because they mark where a repair would damage
 * correct text.
 */
#include "cleanup/WordRepair.h"

#include "TextCase.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::CleanupRepair;

namespace {

// The rows keep bare pointers, which is sound for string literals because they live as long as the
// program. A pointer into a temporary string would dangle by the time the test runs.
struct RepairCase {
    const char16_t* text;
    CleanupStyle style;
    const char16_t* spoken;
    const char16_t* repaired; // nullptr: unchanged
};

// GoogleTest finds this through the row's namespace and prints it for a failed row. The spoken
// text is left out, so two rows that differ only there, such as those with Sarah below, look alike
// in the output.
std::ostream& operator<<(std::ostream& os, const RepairCase& c)
{
    return os << '"' << QString::fromUtf16(c.text).toStdString() << "\" " << rawValue(c.style).toStdString();
}

class WordRepairTest : public ::testing::TestWithParam<RepairCase> {};

TEST_P(WordRepairTest, Repairs)
{
    const QString text = QString::fromUtf16(GetParam().text);
    // Without a repaired text the input itself is expected, so the row fails on any change.
    const QString expected = GetParam().repaired ? QString::fromUtf16(GetParam().repaired) : text;
    EXPECT_EQ(repairWords(text, GetParam().style, QString::fromUtf16(GetParam().spoken)).text, expected);
}

constexpr CleanupStyle light = CleanupStyle::light;
constexpr CleanupStyle email = CleanupStyle::email;
constexpr CleanupStyle message = CleanupStyle::message;

// The stop after the name becomes a comma, while the one in "Dr." stays. Email style also puts a
// blank line after the greeting, where light keeps the single line break. A following word that
// may be a name or a title, such as Tom or The Beatles, leaves the text alone. So does "A few
// notes", since a capital A before a lowercase word needs the spoken text to decide and that is
// empty here.
INSTANTIATE_TEST_SUITE_P(
    Greetings, WordRepairTest,
    ::testing::Values(
        RepairCase{u"Hello team. Thanks for coming", message, u"", u"Hello team, thanks for coming"},
        RepairCase{u"Hi Dr. Smith. Quick question", light, u"", u"Hi Dr. Smith, quick question"},
        RepairCase{u"Hey John. How are you", light, u"", u"Hey John, how are you"},
        RepairCase{u"Hi Sarah. I wanted to ask", message, u"", u"Hi Sarah, I wanted to ask"},
        RepairCase{u"Hi Sarah. Tom says hi", message, u"", nullptr},
        RepairCase{u"Hi team. Привет всем", message, u"", nullptr},
        RepairCase{u"Hi John.\nThanks for the notes", email, u"", u"Hi John,\n\nThanks for the notes"},
        RepairCase{u"Hi John.\nThanks for the notes", light, u"", u"Hi John,\nThanks for the notes"},
        RepairCase{u"Hi John. Thanks", email, u"", nullptr},
        RepairCase{u"Hi John. Thanks for this.\nBest, Ann", email, u"", u"Hi John,\n\nThanks for this.\nBest, Ann"},
        RepairCase{u"Hi John. A Tale of Two Cities is due", message, u"", nullptr},
        RepairCase{u"Hi John. A few notes", message, u"", nullptr},
        RepairCase{u"Hi John. The Beatles are back", message, u"", nullptr},
        RepairCase{u"Hi John. 👍 Great", message, u"", nullptr}));

// "So" takes a comma, but "And" just loses its stop. The spoken text settles doubtful capitals:
// Sarah is lowered when "sarah" was said and kept when "Sarah" was. With "well few things" there
// is no spoken "a" to go by, so nothing changes. Unlike after a greeting, a title does not block
// the repair: "Yeah, The Beatles" keeps its capital. White space must follow the stop, and words
// inside quotes, links and addresses are left as they are.
INSTANTIATE_TEST_SUITE_P(
    DiscourseWords, WordRepairTest,
    ::testing::Values(
        RepairCase{u"So. We went home", light, u"so we went home", u"So, we went home"},
        RepairCase{u"And. Then it rained", light, u"and then it rained", u"And then it rained"},
        RepairCase{u"Why? So. We left", light, u"why so we left", nullptr},
        RepairCase{u"So. I think", light, u"so i think", u"So, I think"},
        RepairCase{u"Okay. Sarah will call", light, u"okay sarah will call", u"Okay, sarah will call"},
        RepairCase{u"Okay. Sarah will call", light, u"okay Sarah will call", u"Okay, Sarah will call"},
        RepairCase{u"Well. A few things", light, u"well a few things", u"Well, a few things"},
        RepairCase{u"Well. A few things", light, u"well few things", nullptr},
        RepairCase{u"Yeah. The Beatles rock", light, u"yeah the beatles rock", u"Yeah, The Beatles rock"},
        RepairCase{u"Done. Now. Great", light, u"done now great", u"Done. Now, great"},
        RepairCase{u"Ok 👍. So. We ship today 🚀", message, u"ok so we ship today", u"Ok 👍. So, we ship today 🚀"},
        RepairCase{u"So.\tWe left", light, u"", u"So, we left"},
        RepairCase{u"So.We left", light, u"", nullptr},
        RepairCase{u"So. . We left", light, u"", nullptr},
        RepairCase{u"Fine, so. We left", light, u"", nullptr},
        RepairCase{u"He said \"So. We left\"", light, u"", nullptr},
        RepairCase{u"Visit www.site.com/so. Next time", light, u"", nullptr},
        RepairCase{u"Mail so@x.com. Then go", light, u"", nullptr},
        RepairCase{u"Итак. Мы пошли", light, u"", nullptr},
        RepairCase{u"So. We went home", CleanupStyle::unchanged, u"", nullptr}));

TEST(WordRepairTest, AlignsOnceOnFirstLookup)
{
    // Sarah and Tom both need the spoken text, yet it is aligned once and the result reused. The
    // next two calls never ask for it: "I" keeps its capital in any case, and the unchanged style
    // repairs nothing.
    EXPECT_EQ(repairWords(QStringLiteral("Okay. Sarah will call. So. Tom agrees"), CleanupStyle::light,
                          QStringLiteral("okay sarah will call so Tom agrees")).alignments,
              1);
    EXPECT_EQ(repairWords(QStringLiteral("So. I think"), CleanupStyle::light, QStringLiteral("so i think")).alignments, 0);
    EXPECT_EQ(repairWords(QStringLiteral("So. We went"), CleanupStyle::unchanged, QStringLiteral("so we went")).alignments,
              0);
}

TEST(WordRepairTest, AtMostFiftyDiscourseRepairs)
{
    // The 51 copies make 662 bytes once trimmed, well below the size limit tested further down, so
    // only the cap on repairs can stop the work. Trimming also lets the text end in the stop that
    // is compared.
    QString text;
    for (int i = 0; i < 51; ++i)
        text += QStringLiteral("So. We went. ");
    const QString repaired = repairWords(text.trimmed(), CleanupStyle::light, QString()).text;
    // Repairs run from the front, so the one left over is the last.
    EXPECT_EQ(repaired.count(QStringLiteral("So, we went.")), 50);
    EXPECT_TRUE(repaired.endsWith(QStringLiteral("So. We went.")));
}

// repairWords carries words and spans from step to step; a fresh scan at every step must
// give the same text.
TEST(WordRepairTest, CarriedOverStepsMatchFreshScans)
{
    const QString spoken = QStringLiteral(
        "so we went to the place okay sarah said hi well a few at ann@b.com and then www.x.com so now Tom but "
        "we left yeah the end");
    const QString text = QStringLiteral(
        "So. We went to “the place”. Okay. Sarah said \"hi\". Well. A few at ann@b.com. And. Then www.x.com. So. "
        "Now. Tom. But. We left 👋. Yeah. The end");
    // One object serves all steps, as each of them may need to look up a spoken word.
    SpokenWords spokenWords(spoken);
    QString fresh = text;
    qsizetype start = 0;
    // Each step works on the text the last one returned, because a dropped stop shifts what
    // follows. The search goes on one past the returned position, and an empty result ends the
    // loop.
    while (const auto step = repairDiscoursePeriod(fresh, start, spokenWords)) {
        fresh = step->first;
        start = step->second + 1;
    }
    EXPECT_EQ(repairWords(text, CleanupStyle::light, spoken).text, fresh);
    // The written-out result catches a mistake that both ways share. In "So. Now. Tom" the first
    // repair puts "now" behind a comma, where it no longer opens a sentence, so its own stop
    // stays.
    EXPECT_EQ(fresh, QStringLiteral("So, we went to “the place”. Okay, sarah said \"hi\". Well, a few at ann@b.com. "
                                    "And then www.x.com. So, now. Tom. But we left 👋. Yeah, the end"));
}

TEST(WordRepairTest, SizeLimitInUtf8Bytes)
{
    // The opening has 11 bytes. For 5000, 997 times " word" makes 4996 and four full stops fill
    // the rest; for 5001, 998 times fits exactly. The limit itself is still repaired, and one byte
    // more returns the text untouched.
    const QString atLimit = test::paddedToBytes(QStringLiteral("So. We went"), 5000);
    const QString pastLimit = test::paddedToBytes(QStringLiteral("So. We went"), 5001);
    EXPECT_TRUE(repairWords(atLimit, CleanupStyle::light, QString()).text.startsWith(QStringLiteral("So, we went")));
    EXPECT_EQ(repairWords(pastLimit, CleanupStyle::light, QString()).text, pastLimit);
}

TEST(WordRepairTest, FollowerForms)
{
    // Builds a word as if it were a whole text, with its range starting at 0.
    const auto word = [](const char* text) {
        const QString written = QString::fromUtf8(text);
        return Word{{0, written.size()}, written, wordKey(written)};
    };
    // Two kinds of lookup: one reports that "a" was said, the other runs but finds nothing. An
    // empty {} below stands for no lookup at all.
    const SpokenLookup saidA = [] { return std::optional<QString>(QStringLiteral("a")); };
    const SpokenLookup nothingSaid = [] { return std::optional<QString>(); };
    // A capital on the next word marks a title, so "A" stays whatever was said. Before "few" the
    // spoken form decides, and without one the result is nullopt, meaning no form can be
    // justified.
    EXPECT_EQ(repairedFollower(word("A"), word("Tale"), false, saidA), QStringLiteral("A"));
    EXPECT_EQ(repairedFollower(word("A"), word("few"), false, saidA), QStringLiteral("a"));
    EXPECT_EQ(repairedFollower(word("A"), word("few"), false, nothingSaid), std::nullopt);
    EXPECT_EQ(repairedFollower(word("A"), word("few"), false, {}), std::nullopt);
    EXPECT_EQ(repairedFollower(word("A"), std::nullopt, false, {}), QStringLiteral("A"));
    EXPECT_EQ(repairedFollower(word("we"), std::nullopt, false, {}), QStringLiteral("we"));
    EXPECT_EQ(repairedFollower(word("I’ll"), std::nullopt, false, {}), QStringLiteral("I’ll"));
    EXPECT_EQ(repairedFollower(word("The"), word("Beatles"), false, {}), QStringLiteral("The"));
    EXPECT_EQ(repairedFollower(word("The"), word("end"), false, {}), QStringLiteral("the"));
    // With the flag set, "Of" keeps its capital before a capitalised word, but "Because" is
    // lowered all the same.
    EXPECT_EQ(repairedFollower(word("Of"), word("Mice"), true, {}), QStringLiteral("Of"));
    EXPECT_EQ(repairedFollower(word("Because"), word("Sam"), true, {}), QStringLiteral("because"));
    // A word that is not known as an ordinary one keeps its capital when the lookup is absent or
    // finds nothing. Only a spoken lowercase form lowers it, as with Éva.
    EXPECT_EQ(repairedFollower(word("Paris"), std::nullopt, false, {}), QStringLiteral("Paris"));
    EXPECT_EQ(repairedFollower(word("Paris"), std::nullopt, false, nothingSaid), QStringLiteral("Paris"));
    EXPECT_EQ(repairedFollower(word("Éva"), std::nullopt, false, [] { return std::optional<QString>("éva"); }),
              QStringLiteral("éva"));
    // The next word decides: before a capital, "Great" may be part of a name; before "job" it is
    // an ordinary word.
    EXPECT_EQ(repairedFollower(word("Great"), word("Scott"), false, {}), QStringLiteral("Great"));
    EXPECT_EQ(repairedFollower(word("Great"), word("job"), false, {}), QStringLiteral("great"));
}

} // namespace
