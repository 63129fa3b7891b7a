// The library store's save, dictation commit and launch load with 1,000, 10,000 and 100,000
// dictations in the history. Each figure is also given as a ratio to the physical floor:
// writing the same number of bytes to a new file and fsyncing it with plain POSIX calls.
#include "CoreBenchMain.h"
#include "SampleDictations.h"
#include "StoreServices.h"
#include "store/LibraryStore.h"
#include "support/EventLoop.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <malloc.h>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <unistd.h>
#include <vector>

using namespace cantomelle;

namespace {

using Clock = std::chrono::steady_clock;

using bench::StoreServices;

// One library folder per history size, written once and reused by every benchmark.
struct Library {
    QTemporaryDir folder;
    QString file;
    qint64 bytes = 0;
};

Library& library(int dictations)
{
    static std::map<int, std::unique_ptr<Library>> libraries;
    auto& slot = libraries[dictations];
    if (!slot) {
        slot = std::make_unique<Library>();
        slot->file = slot->folder.filePath(QStringLiteral("Cantomelle/mac-library.json"));
        LibraryData data;
        data.history = sampleDictations(dictations, unsigned(dictations), 788918400.0, SampleSyncOrigins::onHalf);
        StoreServices services(slot->folder);
        cantomelle::test::waitFor(services.open(slot->file)->commit(std::move(data)));
        slot->bytes = QFile(slot->file).size();
    }
    return *slot;
}

// Writes `bytes` to a new file in `folder` and fsyncs it; answers the seconds it took.
double posixWrite(const QByteArray& folder, const QByteArray& bytes)
{
    const QByteArray path = folder + "/floor";
    const auto start = Clock::now();
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    for (qsizetype done = 0; fd >= 0 && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
    ::fsync(fd);
    ::close(fd);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ::unlink(path.constData());
    return seconds;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Times each step by hand (what `prepare` does is not counted). Right after each step the
// floor is measured with the same number of bytes, so that the ratio of the two is taken
// under the same load of the machine; the medians are reported.
template <class Prepare, class Step>
void measure(benchmark::State& state, const Library& lib, Prepare&& prepare, Step&& step)
{
    const QByteArray folder = QFile::encodeName(lib.folder.path());
    const QByteArray bytes(lib.bytes, 'x');
    std::vector<double> times;
    std::vector<double> floors;
    std::vector<double> ratios;
    for (auto _ : state) {
        prepare();
        const auto start = Clock::now();
        step();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds);
        floors.push_back(posixWrite(folder, bytes));
        ratios.push_back(seconds / floors.back());
    }
    state.counters["MB"] = double(lib.bytes) / 1e6;
    state.counters["median_ms"] = median(times) * 1e3;
    state.counters["floor_ms"] = median(floors) * 1e3;
    state.counters["x_floor"] = median(ratios);
}

void BM_PosixFloor(benchmark::State& state)
{
    const Library& lib = library(int(state.range(0)));
    const QByteArray folder = QFile::encodeName(lib.folder.path());
    const QByteArray bytes(lib.bytes, 'x');
    for (auto _ : state)
        state.SetIterationTime(posixWrite(folder, bytes));
    state.counters["MB"] = double(lib.bytes) / 1e6;
}

// The bytes the heap holds for the program, on every thread.
double heapMegabytes()
{
    const struct mallinfo2 info = ::mallinfo2();
    return double(info.uordblks + info.hblkhd) / 1e6;
}

void BM_Save(benchmark::State& state)
{
    const Library& lib = library(int(state.range(0)));
    StoreServices services(lib.folder);
    const std::unique_ptr<LibraryStore> store = services.open(lib.file);
    // The first save after launch is measured on its own below.
    (void)cantomelle::test::waitFor(store->save());
    // The heap in use once the library has been read and written once: mostly what the store holds.
    state.counters["heap_MB"] = heapMegabytes();
    int edit = 0;
    const auto edited = [&] {
        LibraryData data = store->data();
        data.scratchpad = QString::number(++edit);
        store->setData(std::move(data));
    };
    measure(state, lib, edited, [&] {
        if (!cantomelle::test::waitFor(store->save()))
            state.SkipWithError("save failed");
    });
}

void BM_FirstSaveAfterLaunch(benchmark::State& state)
{
    const Library& lib = library(int(state.range(0)));
    StoreServices services(lib.folder);
    std::unique_ptr<LibraryStore> store;
    // The store before is let go, and the new one's launch work ended, before the save is
    // timed: on one core, their work on the workers would otherwise be counted as the save's.
    const auto launched = [&] {
        store.reset();
        cantomelle::test::runUntilIdle();
        store = services.open(lib.file);
        cantomelle::test::runUntilIdle();
    };
    measure(state, lib, launched, [&] {
        if (!cantomelle::test::waitFor(store->save()))
            state.SkipWithError("save failed");
    });
}

// Each commit grew the history by one; this puts the library back for the next benchmark.
void restoreHistory(LibraryStore& store, int dictations)
{
    LibraryData data = store.data();
    data.history.erase(data.history.begin(), data.history.end() - dictations);
    cantomelle::test::waitFor(store.commit(std::move(data)));
}

void BM_CommitDictation(benchmark::State& state)
{
    const Library& lib = library(int(state.range(0)));
    StoreServices services(lib.folder);
    const std::unique_ptr<LibraryStore> store = services.open(lib.file);
    (void)cantomelle::test::waitFor(store->save());
    std::mt19937 random(7);
    CaptureResult capture;
    // As the recorder does it: the checkpoint at stop (not counted), the commit at delivery.
    const auto stopped = [&] {
        capture = sampleDictation(random, 788918400.0 + 1.0, SampleSyncOrigins::onHalf);
        capture.cleanupState = QStringLiteral("pending");
        store->beginCapture(capture.id);
        if (!cantomelle::test::waitFor(store->writeDictationCheckpoint(capture)))
            state.SkipWithError("checkpoint failed");
        capture.cleanupState = QStringLiteral("cleaned");
    };
    measure(state, lib, stopped, [&] {
        if (!cantomelle::test::waitFor(store->commitDictation(capture)))
            state.SkipWithError("commit failed");
    });
    restoreHistory(*store, int(state.range(0)));
}

// What the main thread spends on starting a write of a new dictation: `start` is counted
// until it first waits; `prepare` (not counted) readies the new dictation, given the one of
// the step before, once that step's write has ended. The writes themselves run on the worker.
using Prepare = std::function<void(LibraryStore&, const CaptureResult& before, CaptureResult& next)>;
using Start = std::function<QCoro::Task<LibraryWriteResult>(LibraryStore&, const CaptureResult&)>;
void timeMainThreadShare(benchmark::State& state, const Prepare& prepare, const Start& start)
{
    const Library& lib = library(int(state.range(0)));
    StoreServices services(lib.folder);
    const std::unique_ptr<LibraryStore> store = services.open(lib.file);
    (void)cantomelle::test::waitFor(store->save());
    std::mt19937 random(7);
    CaptureResult capture;
    std::optional<QCoro::Task<LibraryWriteResult>> writing;
    const auto prepared = [&] {
        if (writing && !cantomelle::test::waitFor(*writing))
            state.SkipWithError("write failed");
        cantomelle::test::waitFor(store->writesFinished());
        CaptureResult next = sampleDictation(random, 788918400.0 + 1.0, SampleSyncOrigins::onHalf);
        prepare(*store, capture, next);
        capture = std::move(next);
    };
    measure(state, lib, prepared, [&] { writing.emplace(start(*store, capture)); });
    if (writing)
        (void)cantomelle::test::waitFor(*writing);
    restoreHistory(*store, int(state.range(0)));
}

// The commit's share: the history's upsert and the snapshot handed to the worker. With
// `checkpointFirst`, the dictation was checkpointed at its stop (not counted), as the
// recorder does it; without, the commit finds no entry of it.
void commitOnTheMainThread(benchmark::State& state, bool checkpointFirst)
{
    const auto stopped = [&](LibraryStore& store, const CaptureResult&, CaptureResult& next) {
        if (checkpointFirst) {
            next.cleanupState = QStringLiteral("pending");
            store.beginCapture(next.id);
            if (!cantomelle::test::waitFor(store.writeDictationCheckpoint(next)))
                state.SkipWithError("checkpoint failed");
        }
        next.cleanupState = QStringLiteral("cleaned");
    };
    timeMainThreadShare(state, stopped, [](LibraryStore& store, const CaptureResult& next) {
        return store.commitDictation(next);
    });
}

void BM_CommitDictationMainThread(benchmark::State& state)
{
    commitOnTheMainThread(state, false);
}

void BM_CommitDictationMainThreadAfterCheckpoint(benchmark::State& state)
{
    commitOnTheMainThread(state, true);
}

// A stop's checkpoint right after a change that moved the history's places (the dictation
// before removed, as the history's removal does): its upsert looks the dictation up in the
// index that the write of that change left behind.
void BM_StopCheckpointMainThreadAfterRemoval(benchmark::State& state)
{
    const auto removed = [](LibraryStore& store, const CaptureResult& before, CaptureResult& next) {
        cantomelle::test::waitFor(store.commit([id = before.id](LibraryData& data) {
            data.history.eraseIf([&](const CaptureResult& entry) { return entry.id == id; });
        }));
        cantomelle::test::waitFor(store.writesFinished());
        next.cleanupState = QStringLiteral("pending");
        store.beginCapture(next.id);
    };
    timeMainThreadShare(state, removed, [](LibraryStore& store, const CaptureResult& next) {
        return store.writeDictationCheckpoint(next);
    });
}

void BM_LaunchLoad(benchmark::State& state)
{
    const Library& lib = library(int(state.range(0)));
    StoreServices services(lib.folder);
    std::unique_ptr<LibraryStore> store;
    // The store of the step before is torn down outside the time taken.
    measure(
        state, lib, [&] { store.reset(); }, [&] { store = services.open(lib.file); });
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1'000)->Arg(10'000)->Arg(100'000)->UseManualTime()->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_PosixFloor)->Apply(sizes);
BENCHMARK(BM_Save)->Apply(sizes);
BENCHMARK(BM_FirstSaveAfterLaunch)->Apply(sizes)->Iterations(10);
BENCHMARK(BM_CommitDictation)->Apply(sizes)->Iterations(40);
BENCHMARK(BM_CommitDictationMainThread)->Apply(sizes)->Iterations(40);
BENCHMARK(BM_CommitDictationMainThreadAfterCheckpoint)->Apply(sizes)->Iterations(40);
BENCHMARK(BM_StopCheckpointMainThreadAfterRemoval)->Apply(sizes)->Iterations(20);
BENCHMARK(BM_LaunchLoad)->Apply(sizes)->Iterations(5);

int main(int argc, char** argv)
{
    return bench::runCoreBenchmarks(argc, argv);
}
