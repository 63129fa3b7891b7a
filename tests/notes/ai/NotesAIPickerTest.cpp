/*
 * These tests check how notes are chosen for a question and cut to a size budget. A question is
 * split into folded keywords, notes are ranked by their matches, and the best ones become keyed
 * payloads until the count or the budget runs out. A table covers ranking and budget limits
 * through one compact string per case, and separate tests cover clipping, fitting, single notes
 * and keyword splitting. Sizes are in UTF-8 bytes, which matters for text outside ASCII.
 */
#include "notes/ai/NotesAIPicker.h"
#include "runtime/Text.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace cantomelle;
using namespace cantomelle::NotesAIPicker;

namespace {

// `updatedAt` comes before `thoughts` because most cases need a time to settle ties, while few
// need thoughts.
SavedNote note(QString title, QString body, double updatedAt = 0, QString thoughts = {})
{
    SavedNote n;
    n.id = QUuid::createUuid();
    n.title = std::move(title);
    n.body = std::move(body);
    n.thoughts = std::move(thoughts);
    n.updatedAt = updatedAt;
    return n;
}

// The picked notes' titles with their keys and whether each was cut: "n1:A n2:B*".
std::string picked(const std::vector<Pick>& picks)
{
    std::string out;
    for (const Pick& pick : picks)
        out += (out.empty() ? "" : " ") + pick.payload.key.toStdString() + ":" + pick.note.title.toStdString()
            + (pick.shortened ? "*" : "");
    return out;
}

struct PickCase {
    const char* name;
    QString question;
    std::vector<SavedNote> notes;
    std::string expected;
    // Shared by all picked notes, without their keys. With 800, a one-letter title and 399 letters
    // of body use 400, and the 400 left are enough for one more note. One more letter leaves 399,
    // and picking stops.
    qsizetype budget = 32'000;
};

// GoogleTest finds this by the argument's type, so it must stay in the namespace of PickCase. It
// makes a failing case print its name.
void PrintTo(const PickCase& c, std::ostream* out)
{
    *out << c.name;
}

class PickForQuestion : public ::testing::TestWithParam<PickCase> { };

TEST_P(PickForQuestion, PicksTheBestMatchesWithinTheBudget)
{
    // The last argument is the most notes to pick; the case with 12 matching notes gets 8.
    EXPECT_EQ(picked(pickForQuestion(GetParam().question, GetParam().notes, GetParam().budget, 8)), GetParam().expected);
}

// Each note is one unit older than the one before, so with equal matches the expected order is
// simply 0, 1, 2 and so on.
std::vector<SavedNote> many(int count, QString body = QStringLiteral("budget review"))
{
    std::vector<SavedNote> notes;
    for (int i = 0; i < count; ++i)
        notes.push_back(note(QString::number(i), body, 100 - i));
    return notes;
}

// `count` distinct keywords, "word100", "word101" and so on, joined into one question.
QStringList words(int count)
{
    QStringList out;
    // Starting at 100 keeps the words equally long for up to 900 of them, so none is the beginning
    // of another, as "word1" would be of "word10".
    for (int i = 0; i < count; ++i)
        out.append(QStringLiteral("word%1").arg(100 + i));
    return out;
}

// A question of `count` keywords: the note titled with the last keyword is newer than the one
// titled with the first, and a note holds the next-to-last in its body only.
PickCase manyKeywords(const char* name, int count)
{
    // `count` must be at least 2. The two title matches tie, so the newer one, with the last
    // keyword, comes first; it would lose that place if late keywords were ignored. The body match
    // follows although it is newer than both, and "other", the newest, matches nothing and is left
    // out.
    const QStringList all = words(count);
    return PickCase { name, all.join(QLatin1Char(' ')) + QLatin1Char('?'),
        { note(all.front(), "x", 1), note("other", "nothing", 9), note(all.back(), "y", 5),
            note("body", QStringLiteral("we said ") + all[count - 2], 7) },
        "n1:" + all.back().toStdString() + " n2:" + all.front().toStdString() + " n3:body" };
}

// Five notes of 9,001 bytes each, title included, against a budget of 32,000. Four are picked and
// all four are cut, even the first, which alone would have fitted; too little is then left for a
// fifth.
std::vector<SavedNote> long4()
{
    return many(5, QString(9'000, u'w'));
}

// Matches decide first, then the later `updatedAt`, then the order in the list. A title match
// outranks a body match, and both together outrank a newer note with the title alone. Once one
// note matches, those without a match are left out; if none does, or the question has stop words
// only, the most recent are taken. Blank notes are skipped even when newest.
INSTANTIATE_TEST_SUITE_P(Table, PickForQuestion,
    ::testing::Values(
        PickCase { "stop_words_only_take_the_most_recent", QStringLiteral("who said it?"),
            { note("old", "x", 1), note("new", "y", 3), note(" ", " ", 9), note("mid", "z", 2) }, "n1:new n2:mid n3:old" },
        PickCase { "no_match_takes_all_most_recent_first", QStringLiteral("zebra"),
            { note("a", "x", 1), note("b", "y", 2) }, "n1:b n2:a" },
        PickCase { "title_before_transcript", QStringLiteral("budget"),
            { note("notes", "the budget", 5), note("Budget", "x", 1), note("other", "nothing", 9) }, "n1:Budget n2:notes" },
        PickCase { "title_and_body_score_four", QStringLiteral("budget"),
            { note("Budget", "x", 9), note("Budget", "budget", 1) }, "n1:Budget n2:Budget" },
        PickCase { "accents_and_capitals_match", QStringLiteral("Café?"),
            { note("x", "a cafe visit", 1), note("y", "none", 9) }, "n1:x" },
        PickCase { "accented_words_of_a_note_match", QStringLiteral("cafe Zoe"),
            { note("x", "the CAFÉ", 1), note("y", "Zoe\u0308 came", 2), note("z", "none", 9) }, "n1:y n2:x" },
        PickCase { "hyphens_separate_words", QStringLiteral("the follow-up call"),
            { note("a", "up only", 9), note("b", "we call", 1), note("c", "follow", 2) }, "n1:c n2:b" },
        PickCase { "eight_at_most", QStringLiteral("budget"), many(12), "n1:0 n2:1 n3:2 n4:3 n5:4 n6:5 n7:6 n8:7" },
        PickCase { "four_long_notes_fill_the_budget", QStringLiteral("zzz"), long4(), "n1:0* n2:1* n3:2* n4:3*" },
        PickCase { "exactly_400_left_is_one_more", QStringLiteral("zzz"),
            { note("a", QString(399, u'w'), 9), note("b", QString(500, u'w'), 1) }, "n1:a n2:b*", 800 },
        PickCase { "399_left_stops", QStringLiteral("zzz"),
            { note("a", QString(400, u'w'), 9), note("b", QString(500, u'w'), 1) }, "n1:a", 800 },
        PickCase { "equal_notes_keep_library_order", QStringLiteral("x"),
            { note("first", "a", 5), note("second", "b", 5) }, "n1:first n2:second" },
        manyKeywords("sixty_five_keywords_all_count", 65), manyKeywords("seventy_keywords_all_count", 70),
        PickCase { "a_keyword_of_seventy_letters_matches", QString(70, u'q') + QStringLiteral(" budget"),
            { note("budget", "x", 9), note("long", QStringLiteral("a ") + QString(70, u'Q'), 1) },
            "n1:budget n2:long" },
        PickCase { "a_folded_keyword_of_seventy_letters_matches", QString(70, u'e'),
            { note("plain", "x", 9), note("accented", QString(70, QChar(0x00E9)), 1) }, "n1:accented" }),
    [](const ::testing::TestParamInfo<PickCase>& info) { return std::string(info.param.name); });

// A limit of zero or less gives an empty string, and a limit equal to the length cuts nothing.
TEST(NotesAIPicker, ClipsWholeCharactersOnly)
{
    EXPECT_EQ(clip(QStringLiteral("abc"), 0), QString());
    EXPECT_EQ(clip(QStringLiteral("abc"), -3), QString());
    EXPECT_EQ(clip(QStringLiteral("abc"), 3), QStringLiteral("abc"));
    // The emoji takes 4 bytes in UTF-8, so with "ab" it would need 6 and is left out whole at 5.
    // The accented letter below takes 1 + 2 bytes, so it fits at 3 and not at 2.
    EXPECT_EQ(clip(QStringLiteral("ab\U0001F600c"), 5), QStringLiteral("ab"));
    EXPECT_EQ(clip(QStringLiteral("e\u0301e"), 2), QStringLiteral("")) << "an accent stays with its letter";
    EXPECT_EQ(clip(QStringLiteral("e\u0301e"), 3), QStringLiteral("e\u0301"));
}

// A payload has its own limit of 300 for the title, whatever the budget. Only text lost to the
// budget sets `shortened`, so the 200 letters dropped here do not.
TEST(NotesAIPicker, TheCapsOfAPayloadDoNotMarkItShortened)
{
    SavedNote n = note(QString(500, u't'), QStringLiteral("body"));
    const std::vector<Pick> picks = pickNote(n);
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(utf8Length(picks[0].payload.title), 300);
    EXPECT_FALSE(picks[0].shortened);
}

// Only the texts decide whether a note is blank; a list of turns does not make up for them.
TEST(NotesAIPicker, ABlankNoteIsNotPickedEvenWithTurns)
{
    SavedNote n = note(QStringLiteral(" "), QStringLiteral(" "));
    n.turns = std::vector<NoteTurn> { NoteTurn {} };
    EXPECT_TRUE(pickNote(n).empty());
}

// Title, summary and thoughts stay whole at 5 + 13 + 8 bytes, and the transcript is cut until the
// payload is exactly 32,000.
TEST(NotesAIPicker, ALongTranscriptLosesTextFirst)
{
    SavedNote n = note(QStringLiteral("Title"), QString(40'000, u'w'), 0, QStringLiteral("thoughts"));
    // An action is given as the task and then its owner, but the payload writes the owner first,
    // on a line below the summary text.
    n.summary = NoteSummary { QStringLiteral("Sum"), { { QStringLiteral("Do"), QStringLiteral("Ann") } }, 0, {} };
    const std::vector<Pick> picks = pickNote(n);
    ASSERT_EQ(picks.size(), 1u);
    const NotesAINotePayload& p = picks[0].payload;
    EXPECT_EQ(p.title, QStringLiteral("Title"));
    EXPECT_EQ(p.summary, QStringLiteral("Sum\n- Ann: Do"));
    EXPECT_EQ(p.thoughts, QStringLiteral("thoughts"));
    EXPECT_EQ(payloadSize(p), 32'000);
    EXPECT_TRUE(picks[0].shortened);
}

// The title is the last field to lose text. At 4 bytes the other texts are emptied and "abcdef" is
// cut to "abcd", while the key stays whole because it does not count.
TEST(NotesAIPicker, ABudgetBelowTheTitleLeavesOnlyPartOfIt)
{
    const NotesAINotePayload fitted
        = fitPayload({ QStringLiteral("n1"), QStringLiteral("abcdef"), QStringLiteral("t"), QStringLiteral("x"), QStringLiteral("s") }, 4);
    EXPECT_EQ(fitted, (NotesAINotePayload { QStringLiteral("n1"), QStringLiteral("abcd"), {}, {}, {} }));
}

// Words are folded to lower case without accents, split at the hyphen and kept once each, in order
// of first appearance: "Zoë" gives "zoe", "up" is dropped and the second "call" adds nothing.
TEST(NotesAIPicker, KeywordsDropShortAndStopWords)
{
    EXPECT_EQ(keywords(QStringLiteral("What did Zoë say about the follow-up call, call?")),
        (std::vector<QString> { QStringLiteral("zoe"), QStringLiteral("follow"), QStringLiteral("call") }));
}

} // namespace
