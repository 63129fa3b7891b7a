// The library pass's candidates over a large library (20,000 words, 20,000 snippets, 1,000
// learned spellings), as a ratio to encoding the same values once with the sync digest's
// writer, measured in the same run; goal at most 2×. Once as the first pass, which gives every
// item its link, and once as a later pass over items linked with their baselines.
#include "sync/links/LibraryCandidates.h"
#include "sync/links/LibraryItemValues.h"
#include "sync/links/SyncDigest.h"

#include "Timing.h"

#include <benchmark/benchmark.h>

using namespace cantomelle;

namespace {

constexpr int kWords = 20'000;
constexpr int kSnippets = 20'000;
constexpr int kSpellings = 1'000;

const QUuid kAccount = QUuid::createUuid();

LibraryData largeLibrary(bool linked)
{
    LibraryData library;
    for (int i = 0; i < kWords; ++i) {
        const QString n = QString::number(i);
        library.words.push_back(
            { QUuid::createUuid(), QStringLiteral("spoken word ") + n, QStringLiteral("Written Word ") + n });
    }
    for (int i = 0; i < kSnippets; ++i) {
        const QString n = QString::number(i);
        library.snippets.push_back({ QUuid::createUuid(), QStringLiteral("signature ") + n,
            QStringLiteral("Best regards, and thanks for the notes / timeline number ") + n });
    }
    for (int i = 0; i < kSpellings; ++i) {
        const QString word
            = QStringLiteral("Spelling") + QString(QChar(u'a' + i % 26)) + QString(QChar(u'a' + i / 26 % 26));
        library.syncLearnedSpellings.push_back({ QUuid::createUuid(), word, word });
    }
    if (linked) {
        for (const auto& [id, value] : LibrarySync::libraryValues(library)) {
            library.localSyncLinks.emplace(id,
                LibrarySyncLink { kAccount, SyncRecord { id, value.kind(), 3, SyncRecord::Active { value } }, false,
                    std::nullopt, std::nullopt });
        }
    }
    return library;
}

void measure(benchmark::State& bench, bool linked)
{
    const LibraryData library = largeLibrary(linked);
    const auto values = LibrarySync::libraryValues(library);
    std::vector<double> passes;
    std::vector<double> encodings;
    for (auto _ : bench) {
        LibraryData copy = library;
        passes.push_back(bench::secondsOf([&] {
            auto result = LibrarySync::candidates(copy, kAccount);
            benchmark::DoNotOptimize(result);
        }));
        encodings.push_back(bench::secondsOf([&] {
            for (const auto& [id, value] : values) {
                QByteArray bytes = syncDigestEncoding(value.toJson());
                benchmark::DoNotOptimize(bytes);
            }
        }));
    }
    bench.counters["candidatesMs"] = bench::median(passes) * 1000;
    bench.counters["encodeMs"] = bench::median(encodings) * 1000;
    bench.counters["timesEncode"] = bench::median(passes) / bench::median(encodings);
}

void BM_FirstPassAgainstEncoding(benchmark::State& bench)
{
    measure(bench, false);
}
BENCHMARK(BM_FirstPassAgainstEncoding)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_LinkedPassAgainstEncoding(benchmark::State& bench)
{
    measure(bench, true);
}
BENCHMARK(BM_LinkedPassAgainstEncoding)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
