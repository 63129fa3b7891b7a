// What a keystroke in the source picker's Recent search costs over 10,000 and 100,000
// retained dictations, their folded texts already kept: the match up to one record past the
// first 100 shown. "ratio_to_matcher" sets it against a plain QStringMatcher scan of the same
// pre-folded texts, stopping at the same count, and "budget_share" against a 16 ms frame.
#include "context/ContextRecentMatch.h"

#include <QStringMatcher>

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

using namespace cantomelle;

namespace {

constexpr double kFrameSeconds = 0.016;
constexpr std::size_t kShown = 100;
// Typed letter by letter, then a word no dictation holds, which scans the whole history.
const QStringList kQueries { QStringLiteral("b"), QStringLiteral("bu"), QStringLiteral("bud"), QStringLiteral("budg"),
    QStringLiteral("budget"), QStringLiteral("budget r"), QStringLiteral("zebra") };

std::vector<CaptureResult> sampleHistory(int count)
{
    const QStringList words { QStringLiteral("meeting"), QStringLiteral("launch"), QStringLiteral("café"),
        QStringLiteral("Budget"), QStringLiteral("review"), QStringLiteral("the"), QStringLiteral("plan"),
        QStringLiteral("résumé"), QStringLiteral("Thursday"), QStringLiteral("notes"), QStringLiteral("and") };
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, int(words.size()) - 1);
    std::vector<CaptureResult> history;
    history.reserve(std::size_t(count));
    for (int index = 0; index < count; ++index) {
        CaptureResult record;
        record.id = QUuid::createUuid();
        QString text;
        while (text.size() < 200)
            text += words[pick(random)] + QLatin1Char(' ');
        record.text = text;
        if (index % 3 == 0)
            record.originalText = text + QStringLiteral("um");
        record.createdAt = 800'000'000.0 - index;
        history.push_back(std::move(record));
    }
    return history;
}

double matcherScan(const std::vector<QString>& folded, const std::vector<QString>& originals, const QString& query)
{
    const auto start = std::chrono::steady_clock::now();
    const QStringMatcher matcher(query, Qt::CaseSensitive);
    std::size_t found = 0;
    for (std::size_t index = 0; index < folded.size() && found <= kShown; ++index) {
        if (matcher.indexIn(folded[index]) >= 0 || (!originals[index].isEmpty() && matcher.indexIn(originals[index]) >= 0))
            ++found;
    }
    benchmark::DoNotOptimize(found);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ContextPickerKeystroke(benchmark::State& state)
{
    const std::vector<CaptureResult> history = sampleHistory(int(state.range(0)));
    const LocaleFold fold { QLocale(QLocale::English) };
    std::vector<QString> folded;
    std::vector<QString> originals;
    for (const CaptureResult& record : history) {
        folded.push_back(fold(record.text.toString()));
        originals.push_back(record.originalText ? fold(record.originalText->toString()) : QString());
    }
    ContextRecentMatch match { fold };
    match.setHistory(history);
    // Every text folded once, as after the first search of the sheet.
    match.setQuery(QStringLiteral("zebra"));
    match.hasMoreThan(kShown);
    double searched = 0;
    double scanned = 0;
    int rounds = 0;
    for (auto _ : state) {
        const QString& query = kQueries[rounds % kQueries.size()];
        const auto start = std::chrono::steady_clock::now();
        match.setQuery(query);
        benchmark::DoNotOptimize(match.matches(kShown).size());
        benchmark::DoNotOptimize(match.hasMoreThan(kShown));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        searched += seconds;
        scanned += matcherScan(folded, originals, fold(query));
        ++rounds;
    }
    state.counters["ratio_to_matcher"] = searched / scanned;
    state.counters["budget_share"] = searched / rounds / kFrameSeconds;
}

BENCHMARK(BM_ContextPickerKeystroke)->Arg(10'000)->Arg(100'000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
