// The sync engine's costs, each as a ratio to a floor measured in the same run: a pass with
// nothing to do over loopback HTTPS (one pull answering an empty page, through the engine, the
// state file and the HTTPS transport) against one bare exchange POST of the same bytes plus one
// read of the state file, goal at most 1.5×; an update of a state of 10,000 dictation records (about 6 MB) against one atomic write
// of the same bytes, goal at most 2×; and a first pull of 100,000 dictation records (1,000
// pages) over the in-process server into an empty state against decoding the same pages and
// writing the final state once. The pull's cost is one state write per page, which the pass
// asks for so that every applied page is on the disk; its ratio is reported, not judged.
// Run it pinned to one core.
#include "CoreBenchMain.h"
#include "RunTask.h"
#include "Timing.h"
#include "runtime/AtomicFile.h"
#include "runtime/JsonDocument.h"
#include "runtime/JsonWriter.h"
#include "runtime/ReferenceDate.h"
#include "support/net/LoopbackBackend.h"
#include "support/net/TokenMint.h"
#include "sync/SyncLoopbackServer.h"
#include "sync/SyncServerModel.h"
#include "sync/SyncServerTransport.h"
#include "sync/engine/SyncEngine.h"
#include "sync/engine/SyncStateEnvelope.h"
#include "sync/http/SyncHTTPTransport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace cantomelle;

namespace {

// Made once per run and shared by the stores, both servers, the session identities and the minted
// token, which all have to name the same account.
const QUuid kAccount = QUuid::createUuid();

// The filler phrase is appended until the text is long enough, then cut to exactly `length`
// characters. For i = 7 and length 40, the prefix takes 13, one phrase of 40 makes 53, and the cut
// leaves 40. The number stands at the front, so texts differ between records as long as `length`
// leaves room for it.
SyncValue dictationFor(int i, int length)
{
    QString text = QStringLiteral("Dictation %1: ").arg(i);
    while (text.size() < length)
        text += QStringLiteral("let me know about the timeline / notes. ");
    text.truncate(length);
    return SyncValue(SyncValue::Dictation { text, std::nullopt, 788'918'400.0 + i });
}

// `temp` must stay declared before `queue`, whose initializer reads its path. Members are
// destroyed in reverse, so the folder also lets go of its queue before the directory is removed.
struct Folder {
    QTemporaryDir temp;
    std::shared_ptr<SyncStoreQueue> queue = std::make_shared<SyncStoreQueue>(
        SyncDiskStore(QUrl::fromLocalFile(temp.path() + QStringLiteral("/personal-sync-v1")), kAccount));
};

// The queue and the body are taken by value, so the coroutine's frame keeps them alive while it is
// suspended. The result is a constant and carries no outcome of the update.
QCoro::Task<bool> updated(std::shared_ptr<SyncStoreQueue> queue, std::function<void(SyncDeviceState&)> body)
{
    auto updating = queue->update(nullptr, {}, std::move(body));
    co_await std::move(updating);
    co_return true;
}

QCoro::Task<bool> created(std::shared_ptr<SyncStoreQueue> queue)
{
    auto creating = queue->create(nullptr, {});
    co_await std::move(creating);
    co_return true;
}

void enableHistory(SyncDeviceState& state)
{
    state.setScope(true, SyncScope::history);
}

void BM_UpdateAgainstAtomicWrite(benchmark::State& bench)
{
    Folder folder;
    bench::run(created(folder.queue));
    bench::run(updated(folder.queue, [](SyncDeviceState& state) {
        enableHistory(state);
        for (int i = 0; i < 10'000; ++i) {
            const QUuid id = QUuid::createUuid();
            const SyncValue value = dictationFor(i, 500);
            state.replica.records.insert_or_assign(
                id, SyncRecord { id, value.kind(), 1 + i, SyncRecord::Active { value } });
        }
    }));
    // Taken from inside an update, so the floor writes the encoding of the very state the timed
    // updates work on. Capturing by reference is fine because the task has run to its end before
    // `bytes` is used.
    QByteArray bytes;
    bench::run(updated(folder.queue, [&](SyncDeviceState& state) { bytes = SyncStateEnvelope::encode(state); }));
    const QString floorPath = folder.temp.filePath(QStringLiteral("floor.json"));
    std::vector<double> updates;
    std::vector<double> writes;
    for (auto _ : bench) {
        // The body changes nothing, so the time is that of the queue's own work around it. Update
        // and floor alternate, which spreads any drift of the disk over both medians.
        updates.push_back(bench::secondsOf([&] { bench::run(updated(folder.queue, [](SyncDeviceState&) {})); }));
        writes.push_back(bench::secondsOf([&] {
            if (!writeFileAtomically(floorPath, bytes))
                bench.SkipWithError("the floor's write failed");
        }));
    }
    bench.counters["MB"] = double(bytes.size()) / 1e6;
    bench.counters["updateMs"] = bench::median(updates) * 1000;
    bench.counters["writeMs"] = bench::median(writes) * 1000;
    bench.counters["timesWrite"] = bench::median(updates) / bench::median(writes);
}
// The time the library reports covers the update and the floor together; the separate figures are
// in the counters.
BENCHMARK(BM_UpdateAgainstAtomicWrite)->Unit(benchmark::kMillisecond)->Iterations(20);

// The count includes the last pass, the one that finds nothing: work finished in one pass returns
// 2. Any result but idle leads to another pass, with no upper limit. The engine is held by
// reference and must outlive the task.
QCoro::Task<int> passesUntilIdle(SyncEngine& engine)
{
    for (int passes = 1;; ++passes) {
        auto passing = engine.pass(SyncScope::history);
        if (co_await std::move(passing) == SyncPassResult::idle)
            co_return passes;
    }
}

void BM_FirstPullAgainstDecodeAndOneWrite(benchmark::State& bench)
{
    constexpr int records = 100'000;
    test::SyncServerModel server(kAccount);
    for (int i = 0; i < records; ++i) {
        const SyncValue value = dictationFor(i, 40);
        server.mutate(SyncMutation {
            QUuid::createUuid(), kAccount, QUuid::createUuid(), value.kind(), 0, SyncMutation::Put { value }, {} });
    }
    std::vector<QByteArray> pages;
    // Encoded before the loop, so the floor pays for decoding but not for the server's work.
    // Stepping by a fixed page size relies on each page ending that far past its start, which
    // suits a server where every record was put just once.
    for (qint64 after = 0; after < server.head(); after += syncPullPageSize)
        pages.push_back(JsonWriter::writeOrThrow(server.pull(SyncScope::history, after, syncPullPageSize).toJson()));

    std::vector<double> pulls;
    std::vector<double> floors;
    int passes = 0;
    qint64 finalBytes = 0;
    for (auto _ : bench) {
        // A new folder for each iteration, since a state that already holds the records would
        // leave nothing to pull. Its setup stays outside the timing.
        Folder folder;
        bench::run(created(folder.queue));
        bench::run(updated(folder.queue, enableHistory));
        test::SyncServerTransport wire(server);
        // The engine's clock stands at 0 while the session expires at 1e12, so expiry plays no
        // part in the pull.
        SyncEngine engine(
            folder.queue, SyncSessionIdentity { kAccount, QUuid::createUuid(), 1e12 }, wire.transport(),
            [] { return 0.0; }, nullptr);
        pulls.push_back(bench::secondsOf([&] { passes = bench::run(passesUntilIdle(engine)); }));

        floors.push_back(bench::secondsOf([&] {
            SyncDeviceState state = SyncDeviceState::init(kAccount);
            enableHistory(state);
            for (const QByteArray& bytes : pages) {
                // The constructor copies the bytes, so parsing gets a buffer of its own and
                // `pages` stays intact for another iteration. The copy counts towards the floor.
                auto document = JsonDocument::parse(QByteArray(bytes.constData(), bytes.size()));
                state.replica.applyServerPage(SyncServerPage::fromJson(document->root()));
            }
            const QByteArray encoded = SyncStateEnvelope::encode(state);
            finalBytes = encoded.size();
            if (!writeFileAtomically(folder.temp.filePath(QStringLiteral("floor.json")), encoded))
                bench.SkipWithError("the floor's write failed");
        }));
    }
    bench.counters["pages"] = double(pages.size());
    bench.counters["passes"] = passes;
    bench.counters["finalMB"] = double(finalBytes) / 1e6;
    bench.counters["pullS"] = bench::median(pulls);
    bench.counters["floorS"] = bench::median(floors);
    bench.counters["timesFloor"] = bench::median(pulls) / bench::median(floors);
}
// With a single iteration each median is simply that one sample.
BENCHMARK(BM_FirstPullAgainstDecodeAndOneWrite)->Unit(benchmark::kSecond)->Iterations(1);

void BM_EmptyPassOverHTTPSAgainstBarePostAndRead(benchmark::State& bench)
{
    const QString key = QStringLiteral("sb_publishable_bench_sync_key");
    test::LoopbackBackend backend(test::LoopbackBackend::Scheme::https);
    if (!backend.missing().empty()) {
        // SkipWithError only marks the run as failed and does not leave the function, hence the
        // return.
        bench.SkipWithError(backend.missing().c_str());
        return;
    }
    test::SyncLoopbackServer server(backend, kAccount, key);
    const QUuid sessionID = QUuid::createUuid();
    // Rounded down to a whole second, so the expiry has no fraction. The session takes it as it
    // is, while the token counts from 1970 and needs the offset added; both then name the same
    // instant.
    const double expiresAt = std::floor(cantomelle::clock().date()) + 3600;
    const QString token = test::mintAccessToken(test::MintedClaims { kAccount, sessionID,
        backend.url(QStringLiteral("/auth/v1")).toString(), QStringLiteral("authenticated"),
        expiresAt + ReferenceDate::secondsFrom1970 });
    const SyncHTTPSession session { backend.url(QString()), key, token, { kAccount, sessionID, expiresAt } };
    const HttpExchange http(HttpTrust { { backend.certificate() } });

    Folder folder;
    bench::run(created(folder.queue));
    bench::run(updated(folder.queue, [](SyncDeviceState& state) { state.setScope(true, SyncScope::library); }));
    SyncEngine engine(folder.queue, session.identity, SyncHTTPTransport::makeTransport(session, cantomelle::clock(), http),
        [] { return cantomelle::clock().date(); }, nullptr);

    // Built once outside the timing; only the body is filled in for each iteration.
    HttpRequest request;
    request.method = "POST";
    request.url = backend.url(QString::fromStdString(test::SyncLoopbackServer::pathOf("cantomelle_sync_pull")));
    request.headers = { { "Content-Type", "application/json" }, { "Accept", "application/json" },
        { "apikey", key.toUtf8() }, { "Authorization", "Bearer " + token.toUtf8() } };
    request.replyLimit = 2'162'688;

    std::vector<double> passes;
    std::vector<double> floors;
    for (auto _ : bench) {
        // The count before the pass shows that it made exactly one request: from 5 it must reach
        // 6. A retry or a second page would make the comparison with a single post meaningless.
        const int before = server.syncRequests();
        passes.push_back(bench::secondsOf([&] {
            if (bench::run(engine.pass(SyncScope::library)) != SyncPassResult::idle)
                bench.SkipWithError("the pass had something to do");
        }));
        const std::vector<test::LoopbackRequest> pulls = server.requests("cantomelle_sync_pull");
        if (server.syncRequests() != before + 1 || pulls.empty()) {
            bench.SkipWithError("the pass did not make one pull");
            break;
        }
        // Replays the body the engine has just sent, so the floor asks the server the same
        // question. The check above makes sure there is a last pull to take it from.
        request.body = QByteArray::fromStdString(pulls.back().body);
        floors.push_back(bench::secondsOf([&] {
            const HttpResult result = bench::run(http.send(request));
            if (!result.ok() || result->status != 200)
                bench.SkipWithError("the bare post failed");
            // The load belongs inside the timing, because the floor stands for one post and one
            // read of the state.
            bench::run(folder.queue->load());
        }));
    }
    bench.counters["passMs"] = bench::median(passes) * 1000;
    bench.counters["floorMs"] = bench::median(floors) * 1000;
    bench.counters["timesFloor"] = bench::median(passes) / bench::median(floors);
}
BENCHMARK(BM_EmptyPassOverHTTPSAgainstBarePostAndRead)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char** argv)
{
    return bench::runCoreBenchmarks(argc, argv, bench::BenchCores::one);
}
