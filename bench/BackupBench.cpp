// Library backups: the export and the restore of a library with 10,000 and 100,000
// dictations and 100,000 archived ones, each as a ratio to encoding or decoding the same
// document alone (the goal is at most 2), the restore also as a ratio to decoding plus
// SQLite alone inserting the same rows and committing them, and the peak memory of restoring
// a backup of about 150 MB into an empty library. Run the peak first, alone:
//   build-bench/bench/bench_backup --benchmark_filter=Peak
#include "CoreBenchMain.h"
#include "ProcessUsage.h"
#include "SampleDictations.h"
#include "StoreServices.h"
#include "Timing.h"
#include "runtime/AtomicFile.h"
#include "runtime/JsonWriter.h"
#include "runtime/JsonCoding.h"
#include "store/ArchiveConnection.h"
#include "store/ArchiveRows.h"
#include "store/LibraryBackup.h"
#include "store/LibraryStore.h"
#include "support/EventLoop.h"

#include <QFile>
#include <QTemporaryDir>

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <random>
#include <memory>

using namespace cantomelle;

namespace {

using bench::peakMegabytes;

constexpr int kArchived = 100'000;

using bench::secondsOf;
using bench::StoreServices;

// A library of `count` dictations and the archive's rows, exported once.
struct Source {
    explicit Source(int count)
        : filled(sampleDictations(count, 1, 790'000'000.0, SampleSyncOrigins::none),
            sampleDictations(kArchived, 2, 790'000'000.0, SampleSyncOrigins::none))
        , backupFile(filled.folder.filePath(QStringLiteral("backup.json")))
        , backup(test::waitFor(filled.store->exportBackup(true)))
    {
        (void)writeFileAtomically(backupFile, backup);
    }

    bench::FilledStore filled;
    QString backupFile;
    QByteArray backup;
};

Source& source(int count)
{
    static std::map<int, std::unique_ptr<Source>> sources;
    auto& slot = sources[count];
    if (!slot)
        slot = std::make_unique<Source>(count);
    return *slot;
}

void BM_Export(benchmark::State& state)
{
    Source& from = source(int(state.range(0)));
    const LibraryBackup document = LibraryBackup::decode(from.backup);
    double exporting = 0;
    double encoding = 0;
    for (auto _ : state) {
        exporting += secondsOf([&] { benchmark::DoNotOptimize(test::waitFor(from.filled.store->exportBackup(true))); });
        encoding += secondsOf([&] { benchmark::DoNotOptimize(document.encoded()); });
    }
    state.counters["ratio_to_encoding"] = exporting / encoding;
    state.counters["megabytes"] = double(from.backup.size()) / 1e6;
}

// One archive row as SQLite takes it, made before the clock runs.
struct Row {
    std::string id;
    std::string text;
    double created = 0;
    QByteArray payload;
};

std::vector<Row> rowsOf(const LibraryBackup& backup)
{
    std::vector<Row> rows;
    // The history is a shared list and the imported one a vector.
    const auto add = [&rows](const auto& list) {
        for (const CaptureResult& capture : list) {
            rows.push_back(Row { uuidString(capture.id).toStdString(), capture.text.toStdString(), capture.createdAt,
                isPlainCapture(capture) ? QByteArray() : encodedPayload(capture) });
        }
    };
    add(backup.library.history);
    add(backup.importedHistory);
    return rows;
}

// SQLite by itself: the rows through one prepared insert into a new archive, and the commit.
double bareInsertSeconds(const std::vector<Row>& rows)
{
    QTemporaryDir folder;
    ArchiveConnection connection
        = ArchiveConnection::open(folder.filePath(QStringLiteral("archive.sqlite")), ArchiveConnection::Use::write);
    SQLite::Database& db = connection.db();
    db.exec("PRAGMA cache_size = -65536");
    return secondsOf([&] {
        SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
        SQLite::Statement add(db, "INSERT OR IGNORE INTO history(id,text,created,payload) VALUES(?,?,?,?)");
        for (const Row& row : rows) {
            add.reset();
            add.clearBindings();
            add.bindNoCopy(1, row.id);
            add.bindNoCopy(2, row.text);
            add.bind(3, row.created);
            if (!row.payload.isNull())
                add.bindNoCopy(4, row.payload.constData(), int(row.payload.size()));
            add.exec();
        }
        transaction.commit();
    });
}

void BM_Restore(benchmark::State& state)
{
    Source& from = source(int(state.range(0)));
    const std::vector<Row> rows = rowsOf(LibraryBackup::decode(from.backup));
    double restoring = 0;
    double decoding = 0;
    double inserting = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        StoreServices stores(folder);
        auto store = stores.open(folder.filePath(QStringLiteral("Cantomelle/mac-library.json")));
        state.ResumeTiming();
        restoring += secondsOf([&] { test::waitFor(store->restoreBackup(from.backupFile)); });
        decoding += secondsOf([&] { LibraryBackup::decode(from.backup).validate(); });
        inserting += bareInsertSeconds(rows);
    }
    state.counters["ratio_to_decoding"] = restoring / decoding;
    state.counters["ratio_to_decoding_and_sqlite"] = restoring / (decoding + inserting);
    state.counters["sqlite_to_decoding"] = inserting / decoding;
    state.counters["restore_ms"] = restoring * 1000 / double(state.iterations());
}

// Written piece by piece, so that making it leaves no large peak behind: 160,000 archived
// dictations, then a scratchpad that fills the file up to 150,000,000 bytes.
qint64 writeLargeBackup(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    file.write(R"({"format":"cantomelle-library-backup","version":2,"exportedAt":790000000,"importedHistory":[)");
    std::mt19937 random(3);
    for (int i = 0; i < 160'000; ++i) {
        if (i > 0)
            file.write(",");
        file.write(JsonWriter::write(sampleDictation(random, 790'000'000.0 - i * 60, SampleSyncOrigins::none).toJson()).value());
    }
    const QByteArray tail = R"("}})";
    file.write(R"(],"library":{"history":[],"words":[],"snippets":[],"notes":[],"scratchpad":")");
    const QByteArray chunk(1 << 20, 'x');
    qint64 left = LibraryBackup::maxBytes - file.pos() - tail.size();
    while (left > 0) {
        file.write(chunk.constData(), std::min<qint64>(left, chunk.size()));
        left -= std::min<qint64>(left, chunk.size());
    }
    file.write(tail);
    return file.pos();
}

void BM_PeakRestore150MB(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("backup.json"));
    state.counters["megabytes"] = double(writeLargeBackup(file)) / 1e6;
    const double before = peakMegabytes();
    for (auto _ : state) {
        StoreServices stores(folder);
        auto store = stores.open(folder.filePath(QStringLiteral("Cantomelle/mac-library.json")));
        test::waitFor(store->restoreBackup(file));
    }
    state.counters["peak_growth_megabytes"] = peakMegabytes() - before;
    state.counters["peak_megabytes"] = peakMegabytes();
}

BENCHMARK(BM_PeakRestore150MB)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export)->Arg(10'000)->Arg(100'000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Restore)->Arg(10'000)->Arg(100'000)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runCoreBenchmarks(argc, argv);
}
