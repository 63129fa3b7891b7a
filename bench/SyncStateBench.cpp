// The device sync state's two hot paths, each as a ratio to a baseline measured in the same
// run: validating a large state (it runs before every write of the state file) against one
// copy of the same state, goal at most 3×; and decoding a 2 MiB pull page of 100 dictation
// records into values against the bare parse of the same bytes, goal at most 3×.
#include "runtime/JsonDocument.h"
#include "runtime/JsonWriter.h"
#include "sync/engine/SyncDeviceState.h"
#include "sync/engine/SyncServerPage.h"

#include "Timing.h"

#include <benchmark/benchmark.h>

using namespace cantomelle;

namespace {

// The first 100 + 64 + 64 = 228 records get a pending change, an adoption or a deletion, so this
// must stay at 228 or more, or largeState reads past the end of its id list.
constexpr int kRecords = 50'000;
constexpr int kPending = 100;
constexpr int kAdoptions = 64;
constexpr int kDeletions = 64;

// The remainder of i by 4 picks the kind, so 50,000 consecutive numbers give 12,500 records of
// each. The number also goes into the text or the time, so no two values are alike: 7 gives a
// dictation, as 7 % 4 = 3.
SyncValue valueFor(int i)
{
    const QString n = QString::number(i);
    switch (i % 4) {
    case 0:
        return SyncValue(SyncValue::Vocabulary { QStringLiteral("spoken ") + n, QStringLiteral("Written ") + n });
    case 1:
        return SyncValue(SyncValue::Snippet { QStringLiteral("phrase ") + n, QStringLiteral("expansion text ") + n });
    case 2:
        return SyncValue(SyncValue::LearnedSpelling { QStringLiteral("Spelling") + n });
    default:
        return SyncValue(SyncValue::Dictation { QStringLiteral("A dictation of a few words, number ") + n,
            QStringLiteral("a dictation of a few words number ") + n, 788'918'400.0 + i });
    }
}

SyncDeviceState largeState()
{
    const QUuid account = QUuid::createUuid();
    SyncDeviceState state = SyncDeviceState::init(account);
    for (SyncScope scope : { SyncScope::library, SyncScope::history, SyncScope::preferences })
        state.setScope(true, scope);
    // The records are keyed by random ids, so this list is what lets the later loops reach them by
    // the order in which they were made.
    std::vector<QUuid> ids;
    for (int i = 0; i < kRecords; ++i) {
        const SyncValue value = valueFor(i);
        const QUuid id = QUuid::createUuid();
        ids.push_back(id);
        // Revisions cycle from 1 to 9: record 8 gets 9 and record 9 starts again at 1.
        state.replica.records.insert_or_assign(
            id, SyncRecord { id, value.kind(), 1 + i % 9, SyncRecord::Active { value } });
    }
    // One index runs on through the three loops, so pending changes take ids 0 to 99, adoptions
    // 100 to 163 and deletions 164 to 227. No record plays two of these parts.
    int next = 0;
    // Adding a multiple of 4 keeps the record's kind but changes its content: record 5 holds
    // snippet 5, and its put holds valueFor(200005), again a snippet.
    for (int i = 0; i < kPending; ++i, ++next)
        state.replica.stagePut(ids[std::size_t(next)], valueFor(next + 4 * kRecords));
    for (int i = 0; i < kAdoptions; ++i, ++next) {
        const SyncRecord& record = state.replica.records.at(ids[std::size_t(next)]);
        // Id, kind and revision are taken from the stored record, so the adoption agrees with what
        // the replica holds; the deletions below do the same.
        state.remoteAdoptions.insert_or_assign(record.id,
            SyncRemoteAdoption { QUuid::createUuid(), record.id, record.kind, record.revision,
                QString(64, QLatin1Char('e')), true, {}, {}, {}, {} });
    }
    for (int i = 0; i < kDeletions; ++i, ++next) {
        const SyncRecord& record = state.replica.records.at(ids[std::size_t(next)]);
        state.privacyDeletions.insert_or_assign(
            record.id, SyncPrivacyDeletion { QUuid::createUuid(), record.id, record.kind, record.revision, {} });
    }
    state.validate();
    return state;
}

// Each pass times one validation and one copy back to back, so a slow spell of the machine touches
// both sides of the ratio. The library's own time covers the two together; the counters tell them
// apart.
void BM_ValidateAgainstCopy(benchmark::State& bench)
{
    const SyncDeviceState state = largeState();
    std::vector<double> validations;
    std::vector<double> copies;
    for (auto _ : bench) {
        validations.push_back(bench::secondsOf([&] { state.validate(); }));
        // The copy is destroyed before the clock is read again, so the baseline includes freeing
        // it.
        copies.push_back(bench::secondsOf([&] {
            SyncDeviceState copy = state;
            benchmark::DoNotOptimize(copy);
        }));
    }
    bench.counters["validateMs"] = bench::median(validations) * 1000;
    bench.counters["copyMs"] = bench::median(copies) * 1000;
    bench.counters["timesCopy"] = bench::median(validations) / bench::median(copies);
}
BENCHMARK(BM_ValidateAgainstCopy)->Unit(benchmark::kMillisecond)->Iterations(30);

// The sentence has 66 characters, so a text stops at 161 repeats, or 10,626 characters. Each of
// the 100 records carries it twice, which makes about 2.1 million bytes before ids and keys.
// Slashes stay unescaped, so each takes one byte.
QByteArray pageBytes()
{
    const QString sentence = QStringLiteral("Let me know if you have any questions about the timeline / notes. ");
    SyncServerPage page { QUuid::createUuid(), SyncScope::history, 0, 100, {}, std::nullopt };
    for (int i = 1; i <= 100; ++i) {
        QString text;
        while (text.size() < 10'600)
            text += sentence;
        const SyncValue value(SyncValue::Dictation { text, text, 788'918'400.0 + i });
        page.changes.push_back(
            SyncRecord { QUuid::createUuid(), SyncValue::Kind::dictation, i, SyncRecord::Active { value } });
    }
    return JsonWriter::writeOrThrow(page.toJson(), { .escapeSlashes = false });
}

void BM_DecodePageAgainstParse(benchmark::State& bench)
{
    const QByteArray bytes = pageBytes();
    std::vector<double> decodes;
    std::vector<double> parses;
    for (auto _ : bench) {
        decodes.push_back(bench::secondsOf([&] {
            // Building the array from pointer and size copies the bytes, so each parse gets a
            // buffer that nothing shares. The bare parse makes the same copy, which keeps the two
            // comparable.
            auto document = JsonDocument::parse(QByteArray(bytes.constData(), bytes.size()));
            SyncServerPage page = SyncServerPage::fromJson(document->root());
            benchmark::DoNotOptimize(page);
        }));
        parses.push_back(bench::secondsOf([&] {
            auto document = JsonDocument::parse(QByteArray(bytes.constData(), bytes.size()));
            benchmark::DoNotOptimize(document);
        }));
    }
    bench.counters["MiB"] = double(bytes.size()) / (1024.0 * 1024.0);
    bench.counters["decodeMs"] = bench::median(decodes) * 1000;
    bench.counters["parseMs"] = bench::median(parses) * 1000;
    // The decode time contains a parse of its own, so at the goal of 3 the building of values may
    // take twice as long as the parse.
    bench.counters["timesParse"] = bench::median(decodes) / bench::median(parses);
}
BENCHMARK(BM_DecodePageAgainstParse)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

BENCHMARK_MAIN();
