/*
 * Checks how a typed query finds notes: first the match of one note under a given locale, then the
 * filtered and sorted list over a small library. In the table cases one index both folds the query
 * and matches the note, so the two sides follow the same locale. The library tests hand one index
 * to filteredNotes and compare the titles that come back, in order.
 */
#include "notes/NoteSearchIndex.h"
#include "notes/NotesFilter.h"
#include "TitledNote.h"

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

using test::titledNote;

struct SearchCase {
    const char* name;
    const char* locale;
    const char* text;
    const char* query;
    bool found;
};

class NoteSearchCases : public ::testing::TestWithParam<SearchCase> { };

TEST_P(NoteSearchCases, IgnoreCaseAndAccentsByTheLocale)
{
    NoteSearchIndex index { QLocale(QString::fromLatin1(GetParam().locale)) };
    SavedNote note;
    note.id = QUuid::createUuid();
    note.body = QString::fromUtf8(GetParam().text);
    // QStringMatcher is case sensitive by default, so case and accents have to be folded out of
    // the query before the matcher is built.
    const QStringMatcher matcher(index.fold(QString::fromUtf8(GetParam().query)));
    EXPECT_EQ(index.matches(note, matcher), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Cases, NoteSearchCases,
    ::testing::Values(SearchCase { "caseIgnored", "en_US", "Budget Review", "budget", true },
        SearchCase { "accentsIgnored", "en_US", "Café con Zoë", "CAFE CON ZOE", true },
        SearchCase { "accentedQueryFindsPlainText", "en_US", "resume the plan", "résumé", true },
        SearchCase { "decomposedAccents", "en_US", "Cafe\xCC\x81", "café", true },
        SearchCase { "turkishDottedCapital", "tr_TR", "İstanbul ofisi", "istanbul", true },
        SearchCase { "turkishDotlessI", "tr_TR", "KAPI", "kapı", true },
        SearchCase { "turkishDotlessIsNotDotted", "tr_TR", "KAPI", "kapi", false },
        SearchCase { "englishCapitalIFindsI", "en_US", "KAPI", "kapi", true },
        SearchCase { "spacesAreTyped", "en_US", "plan", " plan", false },
        SearchCase { "otherWord", "en_US", "Budget Review", "roadmap", false }),
    [](const auto& info) { return std::string(info.param.name); });

// Keeps the order of the pointers, so one comparison checks both which notes were found and how
// they are sorted.
QStringList titles(const std::vector<const SavedNote*>& notes)
{
    QStringList shown;
    for (const SavedNote* each : notes)
        shown << each->title;
    return shown;
}

TEST(NotesFilter, SearchesTitleBodyAndThoughtsButNeverTheTranscriptTurns)
{
    std::vector<SavedNote> library { titledNote("Standup", 10), titledNote("Other", 20), titledNote("Thinking", 30),
        titledNote("Turns", 40) };
    library[1].body = QStringLiteral("we spoke about the launch");
    library[2].thoughts = QStringLiteral("Launch checklist");
    library[3].turns = std::vector { NoteTurn { QStringLiteral("microphone"), 0, 1, QStringLiteral("launch day"), {} } };
    NoteSearchIndex index { QLocale(QLocale::English) };

    // Matches come newest first: Thinking (30) by its thoughts, then Other (20) by its body. Turns
    // has the word in a turn alone and stays out.
    EXPECT_EQ(titles(filteredNotes(library, QStringLiteral("LAUNCH"), index)),
        (QStringList { QStringLiteral("Thinking"), QStringLiteral("Other") }));
    // An empty query filters nothing, so the four come back as 40, 30, 20, 10.
    EXPECT_EQ(titles(filteredNotes(library, QString(), index)),
        (QStringList { QStringLiteral("Turns"), QStringLiteral("Thinking"), QStringLiteral("Other"), QStringLiteral("Standup") }));
}

TEST(NotesFilter, ANoteIsSearchedAgainOnceItChanged)
{
    std::vector<SavedNote> library { titledNote("Standup", 10) };
    NoteSearchIndex index { QLocale(QLocale::English) };
    EXPECT_TRUE(filteredNotes(library, QStringLiteral("retro"), index).empty());
    library[0].title = QStringLiteral("Retro");
    // The index has already searched this note at 10, so the new title arrives with a newer
    // updatedAt, as a real edit would.
    library[0].updatedAt = 11;
    EXPECT_EQ(titles(filteredNotes(library, QStringLiteral("retro"), index)), QStringList { QStringLiteral("Retro") });
}

TEST(NotesFilter, EqualUpdatesKeepTheLibraryOrder)
{
    // C leads with 9; the other three tie at 5 and stay B, A, D. Sorting ties by title would give
    // A, B, D.
    std::vector<SavedNote> library { titledNote("B", 5), titledNote("A", 5), titledNote("C", 9), titledNote("D", 5) };
    NoteSearchIndex index;
    EXPECT_EQ(titles(filteredNotes(library, QString(), index)),
        (QStringList { QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("D") }));
}

} // namespace
} // namespace cantomelle
