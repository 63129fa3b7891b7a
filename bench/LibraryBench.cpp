// Decoding and encoding the library file, and searching the imported-history archive, at
// two sizes each so that the growth with the work shows: time per dictation should stay
// flat from 10,000 to 100,000.
#include "runtime/JsonDocument.h"
#include "runtime/JsonWriter.h"
#include "store/ArchiveOperations.h"
#include "store/LibraryData.h"
#include "store/LibraryEncoder.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

using namespace cantomelle;

namespace {

// Dictations of 8 to 80 words, most with their recognised text and timings, as the
// history holds them.
CaptureResult dictation(int i)
{
    static const QStringList words = QStringLiteral(
        "let me know if you have any questions about the new project timeline and I will send the notes "
        "over to the team before our meeting on Thursday afternoon so everyone can review them")
                                         .split(QLatin1Char(' '));
    QStringList text;
    const int length = 8 + (i * 37) % 73;
    for (int w = 0; w < length; ++w)
        text.append(words[(i + w * 7) % words.size()]);
    CaptureResult c { QUuid::createUuid(), text.join(QLatin1Char(' ')) + QLatin1Char('.'), 700000000.0 + i * 61.25 };
    if (i % 5 == 0)
        return c;
    c.originalText = text.join(QLatin1Char(' ')).toLower();
    c.cleanupState = QStringLiteral("cleaned");
    c.cleanupMilliseconds = 120 + i % 400;
    c.stopRequestedAt = c.createdAt - 0.5;
    c.recognitionMilliseconds = 300 + i % 900;
    c.recognitionLocale = QStringLiteral("en-US");
    c.recordingSeconds = 2.5 + (i % 40) * 0.75;
    c.cleanupStyle = QStringLiteral("message");
    return c;
}

const LibraryData& library(int dictations)
{
    static std::map<int, LibraryData> made;
    auto it = made.find(dictations);
    if (it == made.end()) {
        LibraryData data;
        for (int i = 0; i < dictations; ++i)
            data.history.push_back(dictation(i));
        for (int i = 0; i < 200; ++i)
            data.words.push_back(WordEntry {
                QUuid::createUuid(), QStringLiteral("open ai %1").arg(i), QStringLiteral("OpenAI%1").arg(i) });
        data.scratchpad = QStringLiteral("A short scratchpad.");
        it = made.emplace(dictations, std::move(data)).first;
    }
    return it->second;
}

const QByteArray& encodedLibrary(int dictations)
{
    static std::map<int, QByteArray> made;
    auto it = made.find(dictations);
    if (it == made.end())
        it = made.emplace(dictations, library(dictations).encode(PrivateStorage::on).value()).first;
    return it->second;
}

void perDictation(benchmark::State& state, int dictations)
{
    state.counters["dictations"] = dictations;
    state.counters["per_dictation"]
        = benchmark::Counter(dictations, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void report(benchmark::State& state, int dictations, qint64 bytes)
{
    perDictation(state, dictations);
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.counters["MB"] = double(bytes) / 1e6;
}

// The file's bytes as the store holds them after reading it, made outside the timing.
QByteArray readCopy(benchmark::State& state, const QByteArray& bytes)
{
    state.PauseTiming();
    QByteArray read(bytes.constData(), bytes.size());
    state.ResumeTiming();
    return read;
}

// From the bytes of the file to the library, as the launch does.
void BM_DecodeLibrary(benchmark::State& state)
{
    const int dictations = int(state.range(0));
    const QByteArray& bytes = encodedLibrary(dictations);
    for (auto _ : state) {
        QByteArray read = readCopy(state, bytes);
        LibraryData data
            = LibraryData::fromJson(JsonDocument::parse(std::move(read)).value().root(), PrivateStorage::on);
        benchmark::DoNotOptimize(data);
    }
    report(state, dictations, bytes.size());
}

// The parse alone: the share of the decode that is not the records' own rules.
void BM_ParseLibrary(benchmark::State& state)
{
    const int dictations = int(state.range(0));
    const QByteArray& bytes = encodedLibrary(dictations);
    for (auto _ : state) {
        QByteArray read = readCopy(state, bytes);
        auto document = JsonDocument::parse(std::move(read));
        benchmark::DoNotOptimize(document);
    }
    report(state, dictations, bytes.size());
}

// Where each history record lies in the file's bytes: found by the launch's read before the
// decode, on the way to the library being loaded.
void BM_HistorySpans(benchmark::State& state)
{
    const int dictations = int(state.range(0));
    const QByteArray& bytes = encodedLibrary(dictations);
    for (auto _ : state) {
        auto spans = LibraryEncoder::historySpans(bytes);
        if (!spans || spans->size() != std::size_t(dictations))
            state.SkipWithError("the records were not told apart");
        benchmark::DoNotOptimize(spans);
    }
    report(state, dictations, bytes.size());
}

void BM_EncodeLibrary(benchmark::State& state)
{
    const int dictations = int(state.range(0));
    const LibraryData& data = library(dictations);
    for (auto _ : state) {
        auto bytes = data.encode(PrivateStorage::on);
        benchmark::DoNotOptimize(bytes);
    }
    report(state, dictations, encodedLibrary(dictations).size());
}

// One archive per size, filled once.
const QString& archiveOf(int rows)
{
    static QTemporaryDir folder;
    static std::map<int, QString> made;
    auto it = made.find(rows);
    if (it == made.end()) {
        const QString file = folder.filePath(QStringLiteral("archive-%1/imported-history.sqlite").arg(rows));
        std::vector<CaptureResult> captures;
        for (int i = 0; i < rows; ++i)
            captures.push_back(dictation(i));
        archive::insert(file, captures);
        it = made.emplace(rows, file).first;
    }
    return it->second;
}

// A query found in no row: every row is scanned and every payload decoded, the worst case.
void BM_ArchiveSearchNoMatch(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const QString& file = archiveOf(rows);
    for (auto _ : state) {
        auto page = archive::page(file, QStringLiteral("zebra crossing"), 0, 100, {}, CancelToken());
        benchmark::DoNotOptimize(page);
    }
    perDictation(state, rows);
}

// A query in most texts: the first page of 100 comes from the newest rows.
void BM_ArchiveSearchFirstPage(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const QString& file = archiveOf(rows);
    for (auto _ : state) {
        auto page = archive::page(file, QStringLiteral("TIMELINE"), 0, 100, {}, CancelToken());
        benchmark::DoNotOptimize(page);
    }
    perDictation(state, rows);
}

void BM_ArchivePageUnsearched(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const QString& file = archiveOf(rows);
    for (auto _ : state) {
        auto page = archive::page(file, QString(), 0, 100, {}, CancelToken());
        benchmark::DoNotOptimize(page);
    }
    perDictation(state, rows);
}

} // namespace

BENCHMARK(BM_DecodeLibrary)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseLibrary)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistorySpans)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeLibrary)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveSearchNoMatch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveSearchFirstPage)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchivePageUnsearched)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
