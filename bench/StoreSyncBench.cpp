// The store's side of history sync, each figure against a floor measured in the same run:
// - the history pass (reconcileHistory) with nothing to change over 10,000 and 100,000 linked
//   dictations, against one commit of that library (goal at most 2×), with the longest the
//   GUI thread's loop was kept from turning, seen by a 5 ms timer (goal at most 50 ms);
// - a first sync of 100,000 dictations into an empty device, passes back to back at 64 per
//   pass, its time and the bytes written to the library file, against writing the final
//   library once; the records are in the device state before either (the pull is the same
//   for both and not counted);
// - the longest wait of a dictation checkpoint made while a pass writes the library back.
#include "CoreBenchMain.h"
#include "StallMonitor.h"
#include "StoreServices.h"
#include "Timing.h"
#include "sync/client/StoreSyncHandoff.h"
#include "sync/client/SyncClient.h"
#include "sync/links/HistoryDigests.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace cantomelle;

namespace {

const QUuid kAccount = QUuid::createUuid();

CaptureResult dictation(int n, const CaptureSyncOrigin& origin)
{
    CaptureResult c;
    c.id = QUuid::createUuid();
    c.text = QStringLiteral("Dictation number %1, sent to the team before the weekly planning call").arg(n);
    c.originalText = QStringLiteral("dictation number %1 sent to the team before the weekly planning call").arg(n);
    // Made within the last days, so that any retention keeps them.
    c.createdAt = cantomelle::clock().date() - 3600.0 - double(n);
    c.cleanupState = QStringLiteral("cleaned");
    c.localSyncOrigin = origin;
    return c;
}

SyncRecord recordOf(const CaptureResult& c)
{
    return SyncRecord { c.id, SyncValue::Kind::dictation, 1, SyncRecord::Active { HistorySync::dictationValue(c) } };
}

// One device: a store over its own library, and a sync client of the account whose state
// holds the records of `synced` dictations (history sync on), of which the library holds
// the first `linked`, each with its link. The client's transports are never asked here.
struct Device {
    Device(int synced, int linked)
    {
        const SyncConfiguration configuration { QUrl::fromLocalFile(folder.filePath(QStringLiteral("personal-sync-v1"))),
            QUrl(QStringLiteral("https://backend.example")),
            [](const CloudEditingSession&) { return SyncTransports {}; } };
        const CloudEditingSession session { kAccount, QUuid::createUuid(), QStringLiteral("unused"),
            cantomelle::clock().date() + 7 * 24 * 3600, std::nullopt };
        client = SyncClient::make(configuration, session);
        auto creating = client->store()->create(nullptr, {});
        const SyncDeviceState created = test::waitFor(std::move(creating));
        SyncDeviceState state = created;
        state.setScope(true, SyncScope::history);
        const CaptureSyncOrigin origin { kAccount, state.consentID, CaptureSyncOrigin::Source::newDictation };
        LibraryData library;
        std::vector<CaptureResult> history;
        for (int n = 0; n < synced; ++n) {
            CaptureResult c = dictation(n, origin);
            const SyncRecord record = recordOf(c);
            state.replica.records.insert_or_assign(c.id, record);
            if (n < linked) {
                library.localHistorySyncLinks.emplace(c.id, HistorySync::linkDigests(record, kAccount));
                history.push_back(std::move(c));
            }
        }
        library.history = std::move(history);
        auto writing = client->store()->update(nullptr, {}, [&state](SyncDeviceState& s) { s = state; });
        test::waitFor(std::move(writing));
        store = services.open(libraryFile());
        test::waitFor(store->commit(std::move(library)));
        handoff = std::make_unique<StoreSyncHandoff>(store.get());
    }

    ~Device()
    {
        handoff.reset();
        client.reset();
        test::waitFor(store->writesFinished());
    }

    QString libraryFile() const { return folder.filePath(QStringLiteral("Cantomelle/mac-library.json")); }
    qint64 libraryBytes() const { return QFileInfo(libraryFile()).size(); }

    int reconcile() { return test::waitFor(handoff->reconcileHistory(client)).changed; }

    // The floor: one commit of what the store holds now.
    double commitSeconds()
    {
        LibraryData same = store->data();
        return bench::secondsOf([&] { test::waitFor(store->commit(std::move(same))); });
    }

    QTemporaryDir folder;
    bench::StoreServices services { folder };
    std::shared_ptr<SyncClient> client;
    std::unique_ptr<LibraryStore> store;
    std::unique_ptr<StoreSyncHandoff> handoff;
};

void BM_HistoryPassWithNothingToChange(benchmark::State& bench)
{
    const int dictations = int(bench.range(0));
    Device device(dictations, dictations);
    if (device.reconcile() != 0)
        bench.SkipWithError("the pass found something to change");
    std::vector<double> passes;
    std::vector<double> commits;
    double longestStallMs = 0;
    bench::StallMonitor monitor;
    for (auto _ : bench) {
        monitor.start();
        int changed = 0;
        passes.push_back(bench::secondsOf([&] { changed = device.reconcile(); }));
        longestStallMs = std::max(longestStallMs, monitor.stop());
        if (changed != 0)
            bench.SkipWithError("the pass changed something");
        commits.push_back(device.commitSeconds());
    }
    bench.counters["dictations"] = double(dictations);
    bench.counters["passMs"] = bench::median(passes) * 1000;
    bench.counters["commitMs"] = bench::median(commits) * 1000;
    bench.counters["timesCommit"] = bench::median(passes) / bench::median(commits);
    bench.counters["longestStallMs"] = longestStallMs;
}
BENCHMARK(BM_HistoryPassWithNothingToChange)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FirstSyncIntoAnEmptyDevice(benchmark::State& bench)
{
    const int dictations = int(bench.range(0));
    for (auto _ : bench) {
        bench.PauseTiming();
        Device device(dictations, 0);
        bench.ResumeTiming();
        int passes = 0;
        double written = 0;
        const double seconds = bench::secondsOf([&] {
            while (device.reconcile() > 0) {
                ++passes;
                written += double(device.libraryBytes());
            }
        });
        bench.PauseTiming();
        if (device.store->data().history.size() != std::size_t(dictations))
            bench.SkipWithError("the passes did not bring every dictation");
        const double once = device.commitSeconds();
        bench.counters["dictations"] = double(dictations);
        bench.counters["passes"] = double(passes);
        bench.counters["passesS"] = seconds;
        bench.counters["writeOnceMs"] = once * 1000;
        bench.counters["timesWriteOnce"] = seconds / once;
        bench.counters["writtenMiB"] = written / (1024.0 * 1024.0);
        bench.counters["finalFileMiB"] = double(device.libraryBytes()) / (1024.0 * 1024.0);
        bench.counters["timesFinalFile"] = written / double(device.libraryBytes());
        bench.ResumeTiming();
    }
}
BENCHMARK(BM_FirstSyncIntoAnEmptyDevice)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kSecond)->Iterations(1);

// A dictation stopped while a pass brings 64 new records in: how long its checkpoint waits.
void BM_CheckpointBehindAWriteBack(benchmark::State& bench)
{
    const int dictations = int(bench.range(0));
    const CaptureSyncOrigin none { kAccount, QUuid::createUuid(), CaptureSyncOrigin::Source::newDictation };
    std::vector<double> waits;
    std::vector<double> alone;
    int made = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        Device device(dictations + 64, dictations);
        CaptureResult stopped = dictation(-1 - made++, none);
        stopped.localSyncOrigin.reset();
        stopped.cleanupState = QStringLiteral("pending");
        bool written = false;
        alone.push_back(bench::secondsOf([&] {
            device.store->beginCapture(stopped.id);
            written = test::waitFor(device.store->writeDictationCheckpoint(stopped)).ok();
        }));
        if (!written)
            bench.SkipWithError("the checkpoint alone was not written");
        bench.ResumeTiming();
        CaptureResult next = dictation(-1 - made++, none);
        next.localSyncOrigin.reset();
        next.cleanupState = QStringLiteral("pending");
        auto passing = device.handoff->reconcileHistory(device.client);
        waits.push_back(bench::secondsOf([&] {
            device.store->beginCapture(next.id);
            written = test::waitFor(device.store->writeDictationCheckpoint(next)).ok();
        }));
        bench.PauseTiming();
        if (!written)
            bench.SkipWithError("the checkpoint behind the pass was not written");
        // A pass refused because the checkpoint changed the library runs again at the next.
        try {
            (void)test::waitFor(std::move(passing));
        } catch (const std::exception&) {
        }
        bench.ResumeTiming();
    }
    bench.counters["dictations"] = double(dictations);
    bench.counters["longestWaitMs"] = *std::max_element(waits.begin(), waits.end()) * 1000;
    bench.counters["medianWaitMs"] = bench::median(waits) * 1000;
    bench.counters["checkpointAloneMs"] = bench::median(alone) * 1000;
}
BENCHMARK(BM_CheckpointBehindAWriteBack)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    return bench::runCoreBenchmarks(argc, argv);
}
