// A local review of the writing preferences through the writing lock, as a ratio to a plain
// open, read and decode of the same writing.json measured in the same run; the floor is one
// flock more, goal at most 1.5×.
#include "sync/links/WritingSync.h"

#include "Timing.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

using namespace cantomelle;

namespace {

// Made afresh in each run. The link in linkedState and the review use this one value, so the
// review always meets a link made for the account it is asked about.
const QUuid kAccount = QUuid::createUuid();

WritingPreferenceState linkedState()
{
    WritingPreferenceState state;
    state.style = WritingPreferenceStyle::email;
    state.revision = QUuid::createUuid();
    const QUuid record = QUuid::createUuid();
    // The same record id goes into the link and into the record it holds, so the two agree. The
    // synced style is email, as is the state's own.
    state.syncMetadata = WritingSync::encodeLink({ kAccount, record,
        SyncRecord { record, SyncValue::Kind::writingPreferences, 7,
            SyncRecord::Active { SyncValue(SyncValue::WritingPreferences { SyncValue::WritingStyle::email }) } },
        QUuid::createUuid(), std::nullopt, std::nullopt });
    return state;
}

void BM_LocalReviewAgainstPlainRead(benchmark::State& bench)
{
    QTemporaryDir folder;
    const WritingPreferenceStore store(folder.filePath(QStringLiteral("WritingPreferences")), linkedState());
    const auto review = [](WritingPreferenceState& state) { return WritingSync::localReview(state, kAccount); };
    // One review runs untimed first, so the cost of first use stays out of the samples.
    WritingSync::withLock(store, false, review);
    const QByteArray root = QFile::encodeName(store.root());
    std::vector<double> reviews;
    std::vector<double> reads;
    for (auto _ : bench) {
        // Each pass times one review and one read, so a slow spell of the machine touches both
        // sides of the ratio.
        reviews.push_back(bench::secondsOf([&] {
            auto result = WritingSync::withLock(store, false, review);
            benchmark::DoNotOptimize(result);
        }));
        reads.push_back(bench::secondsOf([&] {
            const int fd = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            auto state = WritingPreferenceStore::read(fd);
            benchmark::DoNotOptimize(state);
            ::close(fd);
        }));
    }
    // Medians keep a few slow passes from moving the result, and 1e6 turns seconds into
    // microseconds. A 30 µs review against a 20 µs read gives timesRead 1.5.
    bench.counters["reviewUs"] = bench::median(reviews) * 1e6;
    bench.counters["readUs"] = bench::median(reads) * 1e6;
    bench.counters["timesRead"] = bench::median(reviews) / bench::median(reads);
}
BENCHMARK(BM_LocalReviewAgainstPlainRead)->Unit(benchmark::kMicrosecond)->Iterations(2000);

} // namespace

BENCHMARK_MAIN();
