// Parsing and writing a library-shaped JSON document of about 10 MB: the baseline the
// library store's save and load are measured against.
#include "runtime/JsonCoding.h"
#include "runtime/JsonWriter.h"

#include <QUuid>

#include <benchmark/benchmark.h>

using namespace cantomelle;

namespace {

// Compares the project's JSON writer with nlohmann's dump on one large document, and times parsing
// its encoded bytes. The document and its encoding are function-local statics, built on first use
// and then shared by the three benchmarks. Each rate is based on the size of that one encoding, so
// the figures can be compared directly.
Json libraryShapedDocument(std::size_t targetBytes)
{
    const std::string sentence =
        "Let me know if you have any questions about the new project timeline, and I'll send the notes / slides. ";
    Json history = Json::array();
    std::size_t bytes = 0;
    for (int i = 0; bytes < targetBytes; ++i) {
        std::string text;
        // Texts cycle through one to four sentences: i = 0 gives one, i = 3 four, i = 4 one again.
        for (int s = 0; s < 1 + i % 4; ++s)
            text += sentence;
        Json record = {
            {"id", toJson(QUuid::createUuid())},
            {"text", text},
            {"createdAt", 788918400.0 + i * 37.25},
            {"originalText", text},
            {"cleanupState", "cleaned"},
            {"cleanupMilliseconds", 120 + i % 500},
            {"recognitionLocale", "en_US"},
            {"recordingSeconds", 4.5 + i % 30},
        };
        // An estimate, not a measured size: the text is stored twice, and 220 stands for the
        // record's other content. One 104-character sentence counts as 2 * 104 + 220 = 428 bytes.
        bytes += 2 * text.size() + 220;
        history.push_back(std::move(record));
    }
    return Json{{"history", std::move(history)}, {"words", Json::array()}, {"snippets", Json::array()}};
}

const Json& document()
{
    static const Json doc = libraryShapedDocument(10 * 1024 * 1024);
    return doc;
}

const QByteArray& encoded()
{
    static const QByteArray bytes = JsonWriter::write(document()).value();
    return bytes;
}

void BM_WriteCompact(benchmark::State& state)
{
    for (auto _ : state) {
        auto bytes = JsonWriter::write(document());
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * encoded().size());
    state.counters["MB"] = double(encoded().size()) / 1e6;
}

void BM_WriteNlohmannDump(benchmark::State& state)
{
    for (auto _ : state) {
        std::string bytes = document().dump();
        benchmark::DoNotOptimize(bytes);
    }
    // Uses the project writer's byte count, not the length of dump's own output, so both writers
    // are rated over the same amount.
    state.SetBytesProcessed(int64_t(state.iterations()) * encoded().size());
}

void BM_Parse(benchmark::State& state)
{
    for (auto _ : state) {
        auto parsed = parseJson(encoded());
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * encoded().size());
}

} // namespace

BENCHMARK(BM_WriteCompact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteNlohmannDump)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
