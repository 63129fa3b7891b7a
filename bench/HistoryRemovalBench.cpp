// History removal: deleting one dictation from a library of 10,000 or 100,000 dictations
// beside an archive of 100,000 rows (the request written, the library rewritten, the archive
// searched and the request cleared), as a ratio to one commit of that library (the goal is
// at most 2); and deleting all 100,000 rows of the archive with the secure delete that every
// writing connection uses and without it.
#include "CoreBenchMain.h"
#include "SampleDictations.h"
#include "StoreServices.h"
#include "Timing.h"
#include "store/ArchiveConnection.h"
#include "store/LibraryStore.h"
#include "support/EventLoop.h"

#include <SQLiteCpp/Transaction.h>

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

using namespace cantomelle;

namespace {

constexpr int kArchived = 100'000;

using bench::median;
using bench::secondsOf;

// A library of `count` dictations beside an archive of older ones, made once per size.
bench::FilledStore& library(int count)
{
    static std::map<int, std::unique_ptr<bench::FilledStore>> libraries;
    auto& slot = libraries[count];
    if (!slot) {
        slot = std::make_unique<bench::FilledStore>(sampleDictations(count, 1, 790'000'000.0, SampleSyncOrigins::onHalf),
            sampleDictations(kArchived, 2, 780'000'000.0, SampleSyncOrigins::none));
    }
    return *slot;
}

// Each removal is followed by a commit of the library as it then is, so that the two are
// taken under the same load of the machine; the median ratio is reported.
void BM_RemoveOneDictation(benchmark::State& state)
{
    bench::FilledStore& lib = library(int(state.range(0)));
    LibraryStore& store = *lib.store;
    std::vector<double> removals;
    std::vector<double> ratios;
    for (auto _ : state) {
        const QUuid id = store.data().history[store.data().history.size() / 2].id;
        const double removal = secondsOf([&] { test::waitFor(store.removeHistory(id)); });
        state.SetIterationTime(removal);
        LibraryData same = store.data();
        const double commit = secondsOf([&] { test::waitFor(store.commit(std::move(same))); });
        removals.push_back(removal);
        ratios.push_back(removal / commit);
    }
    state.counters["median_ms"] = median(removals) * 1e3;
    state.counters["ratio_to_commit"] = median(ratios);
    state.counters["library"] = double(store.data().history.size());
    state.counters["archived"] = double(test::waitFor(store.archive().count()));
}

// An archive of 100,000 rows made once; each iteration deletes from a fresh copy of it.
const QString& archiveTemplate()
{
    static QTemporaryDir folder;
    static const QString file = [] {
        const QString path = folder.filePath(QStringLiteral("template.sqlite"));
        ImportedHistory archive(path);
        test::waitFor(archive.insert(sampleDictations(kArchived, 3, 780'000'000.0, SampleSyncOrigins::none)));
        return path;
    }();
    return file;
}

void BM_DeleteAllArchived(benchmark::State& state)
{
    const bool secure = state.range(0) != 0;
    const QString& source = archiveTemplate();
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("archive.sqlite"));
    std::vector<double> times;
    for (auto _ : state) {
        QFile::remove(copy);
        QFile::copy(source, copy);
        const double seconds = secondsOf([&] {
            ArchiveConnection connection = ArchiveConnection::open(
                copy, secure ? ArchiveConnection::Use::write : ArchiveConnection::Use::read);
            // Debian's SQLite deletes securely unless told otherwise.
            if (!secure)
                connection.db().exec("PRAGMA secure_delete = OFF");
            SQLite::Transaction transaction(connection.db(), SQLite::TransactionBehavior::IMMEDIATE);
            benchmark::DoNotOptimize(connection.db().exec("DELETE FROM history"));
            transaction.commit();
        });
        state.SetIterationTime(seconds);
        times.push_back(seconds);
    }
    state.counters["median_ms"] = median(times) * 1e3;
    state.counters["MB"] = double(QFile(source).size()) / 1e6;
}

BENCHMARK(BM_RemoveOneDictation)->Arg(10'000)->Arg(100'000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteAllArchived)->ArgName("secure")->Arg(1)->Arg(0)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runCoreBenchmarks(argc, argv);
}
