// The sync model's automatic passes with the program's bindings over a real library store,
// against the loopback sync server over HTTPS, each figure against a floor measured in the
// same run:
// - a pass with nothing to do (1,000 words, 10,000 dictations, library and preferences on)
//   against the client's own passes of those scopes alone (goal at most 2×), with the longest
//   the GUI thread's loop was kept from turning, seen by a 5 ms timer (goal at most 50 ms);
// - a pass carrying 64 changed words in a library of 10,000 words and 10,000 dictations
//   against the library and state-file writes that pass made, each made alone (goal at most
//   1.5×). The writes are counted by their renames over the two files.
// The model runs on the manual clock, so that only the passes asked for here run.
#include "CoreBenchMain.h"
#include "StallMonitor.h"
#include "Timing.h"
#include "runtime/ReferenceDate.h"
#include "store/LibraryStore.h"
#include "support/EventLoop.h"
#include "support/ManualClock.h"
#include "support/net/LoopbackBackend.h"
#include "support/net/TokenMint.h"
#include "support/sync/SyncDevice.h"
#include "sync/SyncLoopbackServer.h"
#include "sync/client/SyncClient.h"
#include "sync/links/LibraryItemValues.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <vector>

using namespace cantomelle;

namespace {

std::atomic<int> libraryRenames { 0 };
std::atomic<int> stateRenames { 0 };

void noteRename(const char* to)
{
    const char* slash = std::strrchr(to, '/');
    const char* name = slash ? slash + 1 : to;
    if (std::strcmp(name, "mac-library.json") == 0)
        ++libraryRenames;
    else if (std::strcmp(name, "state.json") == 0)
        ++stateRenames;
}

} // namespace

// Every atomic write ends in one of these; counted here on the way to the system's own.
extern "C" int rename(const char* from, const char* to)
{
    static const auto real = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
    noteRename(to);
    return real(from, to);
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    static const auto real
        = reinterpret_cast<int (*)(int, const char*, int, const char*)>(dlsym(RTLD_NEXT, "renameat"));
    noteRename(to);
    return real(fromFolder, from, toFolder, to);
}

namespace {

const QString kSyncKey = QStringLiteral("sb_publishable_bench_sync_key");
const QString kFolder = QStringLiteral("org.cantomelle.Bench");
const QUuid kAccount = QUuid::createUuid();

WordEntry word(int n)
{
    return WordEntry { QUuid::createUuid(), QStringLiteral("term%1").arg(n), QStringLiteral("Term %1").arg(n) };
}

CaptureResult dictation(int n)
{
    CaptureResult c;
    c.id = QUuid::createUuid();
    c.text = QStringLiteral("Dictation number %1, sent to the team before the weekly planning call").arg(n);
    c.originalText = QStringLiteral("dictation number %1 sent to the team before the weekly planning call").arg(n);
    c.createdAt = test::ManualClock::kStartDate - 3600.0 - double(n);
    c.cleanupState = QStringLiteral("cleaned");
    return c;
}

QCoro::Task<bool> passed(SyncModel& model)
{
    QCoro::Task<void> passing = model.automaticPass();
    co_await std::move(passing);
    co_return true;
}

QCoro::Task<bool> clientPasses(std::shared_ptr<SyncClient> client)
{
    for (const SyncScope scope : { SyncScope::library, SyncScope::preferences }) {
        QCoro::Task<SyncPassResult> passing = client->runPass(scope);
        if (co_await std::move(passing) != SyncPassResult::idle)
            co_return false;
    }
    co_return true;
}

QCoro::Task<bool> unchangedState(std::shared_ptr<SyncClient> client)
{
    auto updating = client->store()->update(nullptr, {}, [](SyncDeviceState&) {});
    co_await std::move(updating);
    co_return true;
}

// The loopback server of the account on the manual clock.
struct Backend {
    Backend() { previous = Clock::install(&clock); }
    ~Backend() { Clock::install(previous); }

    CloudEditingSession session() const
    {
        const QUuid sessionID = QUuid::createUuid();
        const double expiresAt = clock.date() + 7 * 24 * 3600;
        const QString token = test::mintAccessToken(test::MintedClaims { kAccount, sessionID,
            backend.url(QStringLiteral("/auth/v1")).toString(), QStringLiteral("authenticated"),
            expiresAt + ReferenceDate::secondsFrom1970 });
        return CloudEditingSession { kAccount, sessionID, token, expiresAt, std::nullopt };
    }

    test::ManualClock& clock = test::ManualClock::shared();
    Clock* previous = nullptr;
    test::LoopbackBackend backend { test::LoopbackBackend::Scheme::https };
    test::SyncLoopbackServer server { backend, kAccount, kSyncKey };
};

// The folder a computer keeps everything in, made before the computer.
struct BenchHome {
    QTemporaryDir home;
};

// One computer of the account with its store over `words` and `dictations`, once the
// automatic start turned library and preferences on and every word went up.
struct Computer : BenchHome, test::SyncDevice {
    Computer(Backend& backend, int words, int dictations) : SyncDevice(home.path(), kFolder)
    {
        LibraryData library;
        for (int n = 0; n < words; ++n)
            library.words.push_back(word(n));
        std::vector<CaptureResult> history;
        for (int n = 0; n < dictations; ++n)
            history.push_back(dictation(n));
        library.history = std::move(history);
        test::waitFor(store->commit(std::move(library)));
        start({ kSyncKey, backend.backend.url(QString()), HttpTrust { { backend.backend.certificate() } },
            backend.session(), {} });
        if (!test::processEventsUntil([this] { return started(); }, 600'000))
            throw std::runtime_error("the automatic start did not end");
        while (!model->needsAnotherPass().empty() || store->data().localSyncLinks.size() < std::size_t(words))
            pass();
    }

    bool started() const
    {
        return settled() && model->enabledScopes() == std::set { SyncScope::library, SyncScope::preferences };
    }

    void pass()
    {
        test::waitFor(passed(*model));
        if (model->failure())
            throw std::runtime_error("the pass failed");
    }

    // The floor of the first figure: the client's own passes, no bindings.
    void clientPass()
    {
        if (!test::waitFor(clientPasses(client)))
            throw std::runtime_error("the client's pass found work");
    }

    // One library write of what the store holds now.
    void commitSame()
    {
        LibraryData same = store->data();
        test::waitFor(store->commit(std::move(same)));
    }

    // `count` more words, synced as a finished sync leaves them: their records with the account
    // and in this device's state, pulled up to the server's head, each word linked to its record.
    void holdSyncedWords(Backend& backend, int count)
    {
        LibraryData library = store->data();
        const std::size_t first = library.words.size();
        for (int n = 0; n < count; ++n)
            library.words.push_back(word(int(first) + n));
        const sync::UuidMap<SyncValue> values = LibrarySync::libraryValues(library);
        qint64 head = 0;
        backend.server.edit([&](test::SyncServerModel& server) {
            for (std::size_t n = first; n < library.words.size(); ++n) {
                const WordEntry& entry = library.words[n];
                const SyncValue& value = values.at(entry.id);
                server.mutate(SyncMutation { QUuid::createUuid(), kAccount, entry.id, value.kind(), 0,
                    SyncMutation::Put { value }, std::nullopt });
            }
            for (std::size_t n = first; n < library.words.size(); ++n) {
                const SyncRecord& record = server.records().at(library.words[n].id);
                library.localSyncLinks.insert_or_assign(
                    record.id, LibrarySyncLink { kAccount, record, false, std::nullopt, std::nullopt });
            }
            head = server.head();
        });
        auto updating = client->store()->update(nullptr, {}, [&library, head](SyncDeviceState& state) {
            state.replica.cursors[SyncScope::library] = head;
            for (const auto& [id, link] : library.localSyncLinks)
                state.replica.records.insert_or_assign(id, *link.baseline);
        });
        test::waitFor(std::move(updating));
        test::waitFor(store->commit(std::move(library)));
        do
            pass();
        while (!model->needsAnotherPass().empty());
    }

    void addWords(int count, int from)
    {
        LibraryData library = store->data();
        for (int n = 0; n < count; ++n)
            library.words.push_back(word(from + n));
        store->setData(std::move(library));
        if (!test::waitFor(store->save()))
            throw std::runtime_error("the words were not saved");
    }

};

void BM_PassWithNothingToDo(benchmark::State& bench)
{
    Backend backend;
    if (!backend.backend.missing().empty()) {
        bench.SkipWithError(backend.backend.missing().c_str());
        return;
    }
    Computer computer(backend, 1'000, 10'000);
    std::vector<double> passes;
    std::vector<double> floors;
    double longestStallMs = 0;
    int libraryWrites = 0;
    int stateWrites = 0;
    bench::StallMonitor monitor;
    for (auto _ : bench) {
        const auto lastPass = computer.model->lastPassAt();
        backend.clock.advance(Seconds(1));
        libraryRenames = 0;
        stateRenames = 0;
        monitor.start();
        passes.push_back(bench::secondsOf([&] { computer.pass(); }));
        longestStallMs = std::max(longestStallMs, monitor.stop());
        libraryWrites = libraryRenames;
        stateWrites = stateRenames;
        if (computer.model->lastPassAt() == lastPass || !computer.model->needsAnotherPass().empty())
            bench.SkipWithError("the pass did not run, or found work");
        floors.push_back(bench::secondsOf([&] { computer.clientPass(); }));
    }
    bench.counters["passMs"] = bench::median(passes) * 1000;
    bench.counters["clientPassMs"] = bench::median(floors) * 1000;
    bench.counters["timesClientPass"] = bench::median(passes) / bench::median(floors);
    bench.counters["longestStallMs"] = longestStallMs;
    bench.counters["libraryWrites"] = libraryWrites;
    bench.counters["stateWrites"] = stateWrites;
}
BENCHMARK(BM_PassWithNothingToDo)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PassWith64ChangedWords(benchmark::State& bench)
{
    constexpr int changed = 64;
    Backend backend;
    if (!backend.backend.missing().empty()) {
        bench.SkipWithError(backend.backend.missing().c_str());
        return;
    }
    Computer computer(backend, 0, 10'000);
    computer.holdSyncedWords(backend, 10'000);
    std::vector<double> passes;
    std::vector<double> floors;
    int libraryWrites = 0;
    int stateWrites = 0;
    int added = 10'000;
    for (auto _ : bench) {
        bench.PauseTiming();
        computer.addWords(changed, added);
        added += changed;
        const std::size_t linked = computer.store->data().localSyncLinks.size();
        libraryRenames = 0;
        stateRenames = 0;
        bench.ResumeTiming();
        passes.push_back(bench::secondsOf([&] { computer.pass(); }));
        bench.PauseTiming();
        libraryWrites = libraryRenames;
        stateWrites = stateRenames;
        if (computer.store->data().localSyncLinks.size() != linked + changed)
            bench.SkipWithError("the pass did not bring every word up");
        const double commit = bench::secondsOf([&] { computer.commitSame(); });
        const double update = bench::secondsOf([&] { test::waitFor(unchangedState(computer.client)); });
        floors.push_back(libraryWrites * commit + stateWrites * update);
        bench.ResumeTiming();
    }
    bench.counters["passMs"] = bench::median(passes) * 1000;
    bench.counters["writesMs"] = bench::median(floors) * 1000;
    bench.counters["timesWrites"] = bench::median(passes) / bench::median(floors);
    bench.counters["libraryWrites"] = libraryWrites;
    bench.counters["stateWrites"] = stateWrites;
}
BENCHMARK(BM_PassWith64ChangedWords)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return bench::runCoreBenchmarks(argc, argv);
}
