// What the share confirmation's readiness check costs for 100 entries whose encoded snapshot
// comes near the 250,000-byte cap: building the snapshot from the export and encoding it, as
// every check does. "ratio_to_writer" sets it against JsonWriter alone writing the same value,
// built beforehand, in the same run; "milliseconds" is one check.
#include "context/ContextExport.h"
#include "context/ContextShareSnapshot.h"
#include "runtime/JsonWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace cantomelle;

namespace {

constexpr double kNow = 788'918'400.0;

ContextExport nearTheCap()
{
    ContextExport exported { 1, kNow, {} };
    for (int index = 0; index < 100; ++index) {
        ContextEntry entry;
        entry.id = QUuid::createUuid();
        entry.section = ContextSection::currentWork;
        QString text;
        while (text.size() < 2'100)
            text += QStringLiteral("Writes release notes for the compiler team/“ops” every Thursday. ");
        entry.text = text.left(2'100);
        entry.sources = { { QUuid::createUuid(), QUuid::createUuid() } };
        entry.approval = ContextApproval { 1, kNow - 3'600, kNow + 40 * 86'400.0 };
        exported.entries.push_back(std::move(entry));
    }
    return exported;
}

void BM_ShareReadiness(benchmark::State& state)
{
    const ContextExport exported = nearTheCap();
    const Json value = makeContextShareSnapshot(exported, kNow).toJson();
    const JsonWriteOptions compact { .sortedKeys = false, .escapeSlashes = true, .pretty = false };
    double checking = 0;
    double writing = 0;
    qsizetype bytes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const ContextShareSnapshot snapshot = makeContextShareSnapshot(exported, kNow);
        benchmark::DoNotOptimize(snapshot.expiresAt);
        const auto checked = std::chrono::steady_clock::now();
        const QByteArray written = JsonWriter::write(value, compact).value();
        benchmark::DoNotOptimize(written.size());
        const auto wrote = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(checked - start).count();
        state.SetIterationTime(seconds);
        checking += seconds;
        writing += std::chrono::duration<double>(wrote - checked).count();
        bytes = written.size();
    }
    state.counters["ratio_to_writer"] = checking / writing;
    state.counters["milliseconds"] = checking * 1000 / double(state.iterations());
    state.counters["encoded_bytes"] = double(bytes);
}

BENCHMARK(BM_ShareReadiness)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
