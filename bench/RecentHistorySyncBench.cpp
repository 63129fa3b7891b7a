// The recent history pass over 10,000 and 100,000 linked dictations with nothing to change,
// and the same with 64 new remote dictations, each as a ratio to computing every record's
// baseline digests alone, measured in the same run; goal at most 1.5×.
#include "sync/links/HistoryDigests.h"
#include "sync/links/HistoryRecordsApply.h"

#include "Timing.h"

#include <benchmark/benchmark.h>

using namespace cantomelle;

namespace {

constexpr int kNew = 64;

const QUuid kAccount = QUuid::createUuid();
const QUuid kConsent = QUuid::createUuid();

struct Setup {
    LibraryData library;
    SyncDeviceState state = SyncDeviceState::init(kAccount);
    sync::UuidSet candidates;
};

Setup linkedHistory(int linked, int fresh)
{
    Setup setup;
    setup.state.enabledScopes = { SyncScope::history };
    setup.state.consentID = kConsent;
    std::vector<CaptureResult> history;
    for (int i = 0; i < linked + fresh; ++i) {
        const QUuid id = QUuid::createUuid();
        const double createdAt = 800'000'000 - i * 60.0;
        const SyncValue value(
            SyncValue::Dictation { QStringLiteral("Dictated note number %1 about the schedule / plan").arg(i),
                QStringLiteral("dictated note number %1 about the schedule slash plan").arg(i), createdAt });
        const SyncRecord record { id, SyncValue::Kind::dictation, 3, SyncRecord::Active { value } };
        setup.state.replica.records.emplace(id, record);
        setup.candidates.insert(id);
        if (i >= linked)
            continue;
        CaptureResult capture;
        capture.id = id;
        capture.text = std::get<SyncValue::Dictation>(value.payload()).text;
        // Held as the store holds a record it read or took from a sync.
        capture.originalText = OptionalStoredText::derivedFrom(
            capture.text, StoredText(*std::get<SyncValue::Dictation>(value.payload()).originalText));
        capture.createdAt = createdAt;
        // Labels shared as the store's decoding shares them.
        capture.cleanupState = StoredLabel::shared(QStringLiteral("cleaned"));
        capture.cleanupMilliseconds = 120;
        capture.recognitionLocale = StoredLabel::shared(QStringLiteral("en-US"));
        capture.localSyncOrigin = CaptureSyncOrigin { kAccount, kConsent, CaptureSyncOrigin::Source::newDictation };
        history.push_back(capture);
        setup.library.localHistorySyncLinks.emplace(id, HistorySync::linkDigests(record, kAccount));
    }
    setup.library.history = SharedList<CaptureResult>(std::move(history));
    return setup;
}

void measure(benchmark::State& bench, int linked, int fresh)
{
    const Setup setup = linkedHistory(linked, fresh);
    const HistoryVisibility visibility { {}, {}, 800'000'000 };
    std::vector<double> passes;
    std::vector<double> digests;
    int changed = 0;
    for (auto _ : bench) {
        LibraryData library = setup.library;
        passes.push_back(bench::secondsOf([&] {
            const auto outcome
                = HistorySync::applyRecentRecords(library, setup.state, setup.candidates, {}, visibility);
            changed = outcome.changed;
        }));
        digests.push_back(bench::secondsOf([&] {
            for (const auto& [id, record] : setup.state.replica.records) {
                HistorySyncLink link = HistorySync::linkDigests(record, kAccount);
                benchmark::DoNotOptimize(link);
            }
        }));
    }
    bench.counters["changed"] = changed;
    bench.counters["passMs"] = bench::median(passes) * 1000;
    bench.counters["digestsMs"] = bench::median(digests) * 1000;
    bench.counters["timesDigests"] = bench::median(passes) / bench::median(digests);
}

void BM_UnchangedAgainstBaselineDigests(benchmark::State& bench)
{
    measure(bench, int(bench.range(0)), 0);
}
// A pass reads three structures the floor never touches, so where they lie in memory moves
// each run's figures: enough runs for a steady median.
BENCHMARK(BM_UnchangedAgainstBaselineDigests)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_SixtyFourNewAgainstBaselineDigests(benchmark::State& bench)
{
    measure(bench, int(bench.range(0)), kNew);
}
BENCHMARK(BM_SixtyFourNewAgainstBaselineDigests)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

} // namespace

BENCHMARK_MAIN();
