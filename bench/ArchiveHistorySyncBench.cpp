// The archive's half of the history apply pass over 100,000 archived dictations of which
// 10,000 are synced and nothing is to change, as a ratio to reading those rows' sync rows and
// captures in one read transaction, measured in the same run; goal at most 1.5×. And the
// kept-copy query over 10,000 kept rows: its first page and a walk through every page.
#include "CoreBenchMain.h"
#include "Timing.h"
#include "runtime/JsonCoding.h"
#include "runtime/JsonWriter.h"
#include "store/ArchiveOperations.h"
#include "store/ArchiveSyncTransaction.h"
#include "sync/links/ArchiveSync.h"
#include "sync/links/HistoryDigests.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace cantomelle;

namespace {

constexpr int kArchived = 100'000;
constexpr int kSynced = 10'000;

// Random for each run of the program, but shared within it: the device state, origins, links and
// kept-copy query must name the same account.
const QUuid kAccount = QUuid::createUuid();
const QUuid kConsent = QUuid::createUuid();

// `n` sets both the text and the time, one second apart: n = 5 gives createdAt 700,000,005. The id
// is random, so id order has nothing to do with time order.
CaptureResult archivedCapture(int n)
{
    CaptureResult c;
    c.id = QUuid::createUuid();
    c.text = QStringLiteral("Archived dictation number %1, imported from a backup of last year").arg(n);
    c.originalText = QStringLiteral("archived dictation number %1 imported from a backup of last year").arg(n);
    c.createdAt = 700'000'000.0 + n;
    c.cleanupState = QStringLiteral("cleaned");
    return c;
}

// Without `deletedAt` the record is active; with it, the record is a deleted one that still
// carries the dictation's value.
SyncRecord recordOf(const CaptureResult& c, const std::optional<double>& deletedAt = std::nullopt)
{
    const SyncValue value = HistorySync::dictationValue(c);
    if (deletedAt)
        return SyncRecord { c.id, SyncValue::Kind::dictation, 3, SyncRecord::Deleted { value, *deletedAt } };
    return SyncRecord { c.id, SyncValue::Kind::dictation, 1, SyncRecord::Active { value } };
}

HistorySyncLink linkOf(const CaptureResult& c, bool kept)
{
    if (!kept)
        return HistorySync::linkDigests(recordOf(c), kAccount);
    HistorySyncLink link = HistorySync::linkDigests(recordOf(c, 50.0), kAccount);
    link.privacyMarker = PrivacyMarker { QUuid::createUuid(),
        SyncPrivacyReceipt { kAccount, c.id, SyncPrivacyReceipt::Status::deleted, 3, 50.0 }, true };
    return link;
}

// An archive of `archived` dictations whose first `synced` have sync rows, kept copies or not.
struct Archive {
    QTemporaryDir folder;
    QString file;
    SyncDeviceState state;
    std::vector<QUuid> synced;

    // `syncedCount` must not exceed `archived`, since captures are indexed without a check. The
    // temporary folder goes away with this object, so it has to outlive every use of `file`.
    Archive(int archived, int syncedCount, bool kept) : file(folder.filePath(QStringLiteral("imported-history.sqlite")))
    {
        std::vector<CaptureResult> captures;
        for (int n = 0; n < archived; ++n)
            captures.push_back(archivedCapture(n));
        archive::insert(file, captures);
        state = SyncDeviceState::init(kAccount);
        state.consentID = kConsent;
        state.enabledScopes = { SyncScope::history };
        const QByteArray origin = JsonWriter::writeOrThrow(
            CaptureSyncOrigin { kAccount, kConsent, CaptureSyncOrigin::Source::selectedHistory }.toJson());
        // All sync rows go through one prepared insert in one transaction, which spares a commit
        // per row. The device state is filled in the same loop to keep both sides matched id by
        // id.
        archive::syncTransaction(file, true, [&](SQLite::Database& db) {
            SQLite::Statement add(db, "INSERT INTO history_sync(id,origin,baseline,removed) VALUES(?,?,?,0)");
            for (int n = 0; n < syncedCount; ++n) {
                const CaptureResult& c = captures[std::size_t(n)];
                const QByteArray baseline = JsonWriter::writeOrThrow(linkOf(c, kept).toJson());
                // SQLite refuses new bindings on a statement that has been stepped and not reset.
                add.reset();
                add.bind(1, uuidString(c.id).toStdString());
                add.bind(2, origin.constData(), int(origin.size()));
                add.bind(3, baseline.constData(), int(baseline.size()));
                add.exec();
                state.replica.records.emplace(c.id, kept ? recordOf(c, 50.0) : recordOf(c));
                state.history.enrolled.insert(c.id);
                synced.push_back(c.id);
            }
        });
    }
};

void BM_ApplyPassAgainstReadingTheRows(benchmark::State& bench)
{
    // Static, so the archive is built once, before the timed loop, and is shared by all
    // iterations.
    static const auto data = std::make_unique<Archive>(kArchived, kSynced, false);
    const ArchiveSync::IsVisible visible = [](const CaptureResult&) { return true; };
    std::vector<double> passes;
    std::vector<double> reads;
    for (auto _ : bench) {
        passes.push_back(bench::secondsOf([&] {
            archive::syncTransaction(data->file, true, [&](SQLite::Database& db) {
                const LibrarySyncOutcome outcome = ArchiveSync::applyHistoryRecordsIn(db, data->state, {}, visible);
                // The measurement only holds for a pass that changes nothing. A change would also
                // alter the shared archive for the iterations after it.
                if (outcome.changed != 0)
                    bench.SkipWithError("the pass changed something");
            });
        }));
        // The floor reads only the 10,000 synced rows, not all 100,000, and in a single
        // transaction like the pass. Both times include opening and ending that transaction.
        reads.push_back(bench::secondsOf([&] {
            archive::syncTransaction(data->file, false, [&](SQLite::Database& db) {
                for (const QUuid& id : data->synced) {
                    LibraryData value = ArchiveSync::loadCapture(db, id, ArchiveSync::loadMetadata(db, id));
                    benchmark::DoNotOptimize(value);
                }
            });
        }));
    }
    bench.counters["passMs"] = bench::median(passes) * 1000;
    bench.counters["readMs"] = bench::median(reads) * 1000;
    bench.counters["timesRead"] = bench::median(passes) / bench::median(reads);
}
BENCHMARK(BM_ApplyPassAgainstReadingTheRows)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_KeptCopyQuery(benchmark::State& bench)
{
    // Here every archived dictation has a sync row and is a kept copy, so the expected total is
    // simply kSynced.
    static const auto data = std::make_unique<Archive>(kSynced, kSynced, true);
    std::vector<double> firstPages;
    std::vector<double> walks;
    std::size_t walked = 0;
    for (auto _ : bench) {
        firstPages.push_back(bench::secondsOf([&] {
            archive::syncTransaction(data->file, false, [&](SQLite::Database& db) {
                auto page = ArchiveSync::keptCopiesQuery(db, kAccount, std::nullopt, 49);
                benchmark::DoNotOptimize(page);
            });
        }));
        walks.push_back(bench::secondsOf([&] {
            std::optional<QString> cursor;
            // Reset for each walk, so the check after the loop sees the last walk's count and not
            // a sum.
            walked = 0;
            for (;;) {
                std::vector<KeptCopy> page;
                archive::syncTransaction(data->file, false,
                    [&](SQLite::Database& db) { page = ArchiveSync::keptCopiesQuery(db, kAccount, cursor, 49); });
                walked += page.size();
                // A page shorter than the limit is the last. With 10,000 rows there are 204 full
                // pages (9,996 rows) and a last one of 4, so 205 queries. Were the total a
                // multiple of 49, an empty page would end the walk here, before back() is called
                // on it. The limit in the query and this 49 must stay equal.
                if (page.size() < 49)
                    break;
                // The next page starts from the last id of this one. Each page has its own read
                // transaction, so the cursor is all that carries over.
                cursor = page.back().id();
            }
        }));
    }
    if (walked != std::size_t(kSynced))
        bench.SkipWithError("the walk missed kept copies");
    bench.counters["firstPageMs"] = bench::median(firstPages) * 1000;
    bench.counters["allPagesMs"] = bench::median(walks) * 1000;
}
BENCHMARK(BM_KeptCopyQuery)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return bench::runCoreBenchmarks(argc, argv);
}
