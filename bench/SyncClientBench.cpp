// Reading a state of 50,000 library records through the sync client (its fence checks around
// the state file queue's load, which copies the state on the worker) against a read straight
// from the queue whose body takes the same copy, goal at most 1.2×; and the longest the GUI
// thread's loop was kept from turning during the client's reads, the caller dropping the state
// included, seen by a 5 ms timer, goal at most 50 ms. Both reads go through one queue, so both
// find the file's bytes unchanged since the last read. Run it pinned to three quiet cores.
#include "CoreBenchMain.h"
#include "RunTask.h"
#include "StallMonitor.h"
#include "Timing.h"
#include "sync/client/SyncClient.h"

#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace cantomelle;

namespace {

const QUuid kAccount = QUuid::createUuid();

QCoro::Task<std::size_t> filled(std::shared_ptr<SyncStoreQueue> queue)
{
    auto creating = queue->create(nullptr, {});
    co_await std::move(creating);
    auto updating = queue->update(nullptr, {}, [](SyncDeviceState& state) {
        state.setScope(true, SyncScope::library);
        for (int i = 0; i < 50'000; ++i) {
            const QUuid id = QUuid::createUuid();
            const SyncValue value(SyncValue::Vocabulary { QStringLiteral("spoken %1").arg(i), QStringLiteral("Written %1").arg(i) });
            state.replica.records.insert_or_assign(id, SyncRecord { id, value.kind(), 1 + i, SyncRecord::Active { value } });
        }
        return state.replica.records.size();
    });
    co_return co_await std::move(updating);
}

QCoro::Task<std::size_t> bareRead(std::shared_ptr<SyncStoreQueue> queue)
{
    auto reading = queue->read([](const SyncDeviceState& state) { return state; });
    const SyncDeviceState state = co_await std::move(reading);
    co_return state.replica.records.size();
}

QCoro::Task<std::size_t> clientRead(std::shared_ptr<SyncClient> client)
{
    auto reading = client->readState();
    const SyncDeviceState state = co_await std::move(reading);
    co_return state.replica.records.size();
}

void BM_ReadStateThroughTheClientAgainstTheBareQueueRead(benchmark::State& bench)
{
    QTemporaryDir temp;
    // The read needs no transports: the session's are never asked for a request here.
    const SyncConfiguration configuration { QUrl::fromLocalFile(temp.path() + QStringLiteral("/personal-sync-v1")),
        QUrl(QStringLiteral("https://backend.example")), [](const CloudEditingSession&) { return SyncTransports {}; } };
    const CloudEditingSession session { kAccount, QUuid::createUuid(), QStringLiteral("unused"),
        cantomelle::clock().date() + 3600, std::nullopt };
    const std::shared_ptr<SyncClient> client = SyncClient::make(configuration, session);
    const std::size_t records = bench::run(filled(client->store()));

    std::vector<double> throughClient;
    std::vector<double> bare;
    double longestStallMs = 0;
    bench::StallMonitor monitor;
    for (auto _ : bench) {
        monitor.start();
        throughClient.push_back(bench::secondsOf([&] {
            if (bench::run(clientRead(client)) != records)
                bench.SkipWithError("the client read another state");
        }));
        longestStallMs = std::max(longestStallMs, monitor.stop());
        bare.push_back(bench::secondsOf([&] {
            if (bench::run(bareRead(client->store())) != records)
                bench.SkipWithError("the queue read another state");
        }));
    }
    bench.counters["records"] = double(records);
    bench.counters["clientMs"] = bench::median(throughClient) * 1000;
    bench.counters["bareMs"] = bench::median(bare) * 1000;
    bench.counters["timesBare"] = bench::median(throughClient) / bench::median(bare);
    bench.counters["longestStallMs"] = longestStallMs;
}
BENCHMARK(BM_ReadStateThroughTheClientAgainstTheBareQueueRead)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char** argv)
{
    return bench::runCoreBenchmarks(argc, argv);
}
