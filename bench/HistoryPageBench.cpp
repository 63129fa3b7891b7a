// What the history costs a person. One search keystroke in the recent history: the filter
// over every dictation and the list model replaced, on a list shown at 1200 × 800
// (offscreen); "ratio_to_contains" sets it against a plain case-insensitive QString::contains
// scan of the same final and first recognised texts, "budget_share" against a 16 ms frame.
// The imported history's first page at 100,000 archived rows: the store's page read, as a
// reload asks for it, to its rows in the list model. A dictation stored while the page is shown:
// the upsert and the page's update, at 0 and 100,000 dictations.
#include "history/CaptureListModel.h"
#include "history/DictationTimelineSection.h"
#include "history/ImportedHistorySource.h"
#include "platform/linux/HunspellSpellChecker.h"
#include "runtime/NotificationCenter.h"
#include "runtime/UserDefaults.h"
#include "store/LibraryStore.h"

#include "SampleDictations.h"
#include "SpinEventsUntil.h"
#include "WidgetBenchMain.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

using namespace cantomelle;

namespace {

constexpr double kFrameSeconds = 0.016;
const QStringList kQueries { QStringLiteral("t"), QStringLiteral("th"), QStringLiteral("the"),
    QStringLiteral("the m"), QStringLiteral("the me"), QStringLiteral("th") };

std::vector<CaptureResult> sampleHistory(int count)
{
    std::mt19937 random(7);
    std::vector<CaptureResult> history;
    history.reserve(std::size_t(count));
    for (int index = 0; index < count; ++index)
        history.push_back(sampleDictation(random, 800'000'000.0 - index, SampleSyncOrigins::none));
    return history;
}

// A library store in a folder of its own, its launch writes done.
class BenchStore {
public:
    BenchStore()
        : m_defaults(m_folder.filePath(QStringLiteral("defaults.json"))),
          m_store(m_folder.filePath(QStringLiteral("Cantomelle/mac-library.json")), m_notifications, m_checker,
              m_defaults)
    {
        await(m_store.writesFinished());
    }
    LibraryStore& operator*() { return m_store; }
    LibraryStore* operator->() { return &m_store; }

    template <class T> void await(QCoro::Task<T> task)
    {
        bool done = false;
        auto waiting = [](QCoro::Task<T> running, bool& finished) -> QCoro::Task<void> {
            co_await std::move(running);
            finished = true;
        }(std::move(task), done);
        bench::spinEventsUntil([&] { return done; }, 600'000);
    }

private:
    QTemporaryDir m_folder;
    NotificationCenter m_notifications;
    HunspellSpellChecker m_checker;
    UserDefaults m_defaults;
    LibraryStore m_store;
};

// The texts decoded before the clock starts, so that the scan is the same as over QStrings.
double containsScanSeconds(const SharedList<CaptureResult>& history, int rounds)
{
    std::vector<std::pair<QString, std::optional<QString>>> texts;
    texts.reserve(history.size());
    for (const CaptureResult& capture : history)
        texts.emplace_back(capture.text.toString(),
            capture.originalText ? std::optional(capture.originalText->toString()) : std::nullopt);
    const auto start = std::chrono::steady_clock::now();
    std::size_t kept = 0;
    for (int round = 0; round < rounds; ++round) {
        const QString& query = kQueries[round % kQueries.size()];
        for (const auto& [text, originalText] : texts) {
            if (text.contains(query, Qt::CaseInsensitive)
                || (originalText && originalText->contains(query, Qt::CaseInsensitive)))
                ++kept;
        }
    }
    benchmark::DoNotOptimize(kept);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void BM_RecentSearchKeystroke(benchmark::State& state)
{
    BenchStore store;
    LibraryData data;
    data.history = sampleHistory(int(state.range(0)));
    const double baseline = containsScanSeconds(data.history, 12);
    store->setData(std::move(data));
    DictationTimelineSection section(*store, {});
    section.resize(1200, 800);
    section.show();
    QCoreApplication::processEvents();
    double total = 0;
    int keystrokes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        section.setQuery(kQueries[keystrokes % kQueries.size()]);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
        ++keystrokes;
    }
    const double perKeystroke = total / std::max(keystrokes, 1);
    state.counters["ratio_to_contains"] = perKeystroke / baseline;
    state.counters["budget_share"] = perKeystroke / kFrameSeconds;
}

BENCHMARK(BM_RecentSearchKeystroke)->Arg(10'000)->Arg(100'000)->UseManualTime()->Unit(benchmark::kMillisecond);

// A dictation stored while the Dictation page is shown, as at each Stop: the store's upsert
// with the page's update that its change signal runs, on the main thread.
void BM_DictationArrivesOnTheShownPage(benchmark::State& state)
{
    BenchStore store;
    LibraryData data;
    data.history = sampleHistory(int(state.range(0)));
    store->setData(std::move(data));
    DictationTimelineSection section(*store, {});
    section.resize(1200, 800);
    section.show();
    QCoreApplication::processEvents();
    std::mt19937 random(11);
    for (auto _ : state) {
        CaptureResult capture = sampleDictation(random, 800'000'001.0, SampleSyncOrigins::none);
        const auto start = std::chrono::steady_clock::now();
        store->upsertCapture(std::move(capture), false);
        QCoreApplication::processEvents();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

BENCHMARK(BM_DictationArrivesOnTheShownPage)
    ->Arg(0)
    ->Arg(100'000)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

QCoro::Task<void> fillFirstPage(ImportedHistorySource& source, CaptureListModel& rows)
{
    rows.append(co_await source.page(QString(), 0, {}));
}

void BM_FirstImportedPage(benchmark::State& state)
{
    BenchStore store;
    store.await(store->archive().insert(sampleHistory(int(state.range(0)))));
    store.await(store->retryHistoryRemoval(800'000'001.0));
    StoreImportedHistory source(*store);
    for (auto _ : state) {
        CaptureListModel rows(CaptureListModel::Rows::imported);
        const auto start = std::chrono::steady_clock::now();
        store.await(fillFirstPage(source, rows));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(rows.rowCount());
    }
}

BENCHMARK(BM_FirstImportedPage)->Arg(100'000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return cantomelle::bench::runWidgetBenchmarks(argc, argv);
}
