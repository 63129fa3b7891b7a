// What a search keystroke on the Notes page costs: the filter and the date groups over 1,000
// notes of 20 KB each, their folded text already kept; "ratio_to_matcher" sets it against a
// plain case-insensitive QStringMatcher scan of the same titles, bodies and thoughts, and
// "budget_share" against a 16 ms frame.
#include "notes/NoteGroups.h"
#include "notes/NoteSearchIndex.h"
#include "notes/NotesFilter.h"

#include <QStringMatcher>

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

using namespace cantomelle;

namespace {

constexpr double kFrameSeconds = 0.016;
// A fixed present, so the notes' ages, and with them the date groups, do not depend on when the
// benchmark runs.
constexpr double kNow = 800'000'000.0;
// The search field as a word is typed, from one letter that matches widely to a phrase running
// into a second word.
const QStringList kQueries { QStringLiteral("b"), QStringLiteral("bu"), QStringLiteral("bud"),
    QStringLiteral("budg"), QStringLiteral("budge"), QStringLiteral("budget r") };

// Bodies grow by whole words until they reach the length, counted in QString's 16-bit units. With
// 20,000 asked for, the longest word and its space can take one to 20,008.
std::vector<SavedNote> sampleNotes(int count, int bytes)
{
    const QStringList words { QStringLiteral("meeting"), QStringLiteral("launch"), QStringLiteral("café"),
        QStringLiteral("Budget"), QStringLiteral("review"), QStringLiteral("the"), QStringLiteral("plan"),
        QStringLiteral("résumé"), QStringLiteral("Thursday"), QStringLiteral("notes"), QStringLiteral("and") };
    // The constant seed repeats the same choice of words on each run; only the ids differ.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> pick(0, int(words.size()) - 1);
    std::vector<SavedNote> notes;
    notes.reserve(std::size_t(count));
    for (int index = 0; index < count; ++index) {
        SavedNote note;
        note.id = QUuid::createUuid();
        note.title = words[pick(random)] + QLatin1Char(' ') + words[pick(random)];
        while (note.body.size() < bytes)
            note.body += words[pick(random)] + QLatin1Char(' ');
        note.thoughts = words[pick(random)] + QLatin1Char(' ') + words[pick(random)];
        // Notes run newest first, an hour apart: the last of 1,000 is 999 hours, nearly 42 days,
        // before kNow, so the grouping has a spread of dates to work on.
        note.updatedAt = kNow - index * 3'600.0;
        notes.push_back(std::move(note));
    }
    return notes;
}

// Returns the seconds one scan took. A note is left at its first matching field, so a common query
// costs less than a rare one.
double matcherScan(const std::vector<SavedNote>& notes, const QString& query)
{
    const auto start = std::chrono::steady_clock::now();
    const QStringMatcher matcher(query, Qt::CaseInsensitive);
    int found = 0;
    for (const SavedNote& note : notes) {
        if (matcher.indexIn(note.title) >= 0 || matcher.indexIn(note.body) >= 0 || matcher.indexIn(note.thoughts) >= 0)
            ++found;
    }
    benchmark::DoNotOptimize(found);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_NotesSearchKeystroke(benchmark::State& state)
{
    const std::vector<SavedNote> notes = sampleNotes(int(state.range(0)), 20'000);
    NoteSearchIndex index { QLocale(QLocale::English) };
    // Fills the index before timing starts; the result is dropped. No sample word contains this
    // query, so no note matches.
    filteredNotes(notes, QStringLiteral("warm"), index);
    double searched = 0;
    double scanned = 0;
    int rounds = 0;
    for (auto _ : state) {
        const QString& query = kQueries[rounds % kQueries.size()];
        const auto start = std::chrono::steady_clock::now();
        // Only the filter and the grouping lie between the two clock readings.
        const std::vector<NoteGroup> groups = NoteGroups::groups(filteredNotes(notes, query, index), kNow);
        benchmark::DoNotOptimize(groups.size());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        searched += seconds;
        // Scans for the same query after the timing has stopped, so both sums cover the same mix
        // of queries.
        scanned += matcherScan(notes, query);
        ++rounds;
    }
    state.counters["ratio_to_matcher"] = searched / scanned;
    // The mean keystroke over a frame: 4 ms gives 0.25.
    state.counters["budget_share"] = searched / rounds / kFrameSeconds;
}

// The argument is the number of notes. Manual time keeps the comparison scan out of the reported
// figure.
BENCHMARK(BM_NotesSearchKeystroke)->Arg(1'000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
