// The most memory reading a backup or a library file of about 150 MB takes, as a ratio to the
// file's size (the goal is at most 3): files made to cost far more than their size (millions
// of empty objects, deep nesting, dense lists under a key no reader knows) and files a person
// may really have (many dictations, one long scratchpad). Each case reads its file through
// the store's own reader. Run the cases one to a process, so that none inherits another's
// heap:
//   for c in $(build-bench/bench/bench_hostile_files --benchmark_list_tests); do
//     build-bench/bench/bench_hostile_files --benchmark_filter="^$c\$"; done
#include "CoreBenchMain.h"
#include "ProcessUsage.h"
#include "SampleDictations.h"
#include "runtime/JsonWriter.h"
#include "store/ArchiveError.h"
#include "store/LibraryBackup.h"
#include "store/LibraryFiles.h"
#include "store/LibraryImportFile.h"
#include "store/LibraryStore.h"
#include "store/LibraryStoreError.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <functional>
#include <random>

using namespace cantomelle;

namespace {

constexpr qint64 kSize = 149'000'000;

// Writes a file piece by piece, so that making it leaves no peak behind.
class Writer {
public:
    explicit Writer(const QString& path) : m_file(path) { (void)m_file.open(QIODevice::WriteOnly); }

    void put(const QByteArray& bytes) { m_file.write(bytes); }
    // `element` repeated with commas until the file would pass `size` less `tail` bytes.
    void repeat(const QByteArray& element, qint64 tail, qint64 size = kSize)
    {
        QByteArray chunk;
        for (int i = 0; i < std::max(1, 65'536 / int(element.size() + 1)); ++i)
            chunk.append(element).append(',');
        bool first = true;
        while (m_file.pos() + chunk.size() + tail < size) {
            if (!first)
                m_file.write(",");
            m_file.write(chunk.constData(), chunk.size() - 1);
            first = false;
        }
    }
    void fill(char c, qint64 count)
    {
        const QByteArray chunk(1 << 20, c);
        for (qint64 left = count; left > 0; left -= chunk.size())
            m_file.write(chunk.constData(), std::min<qint64>(left, chunk.size()));
    }
    qint64 size() const { return m_file.pos(); }

private:
    QFile m_file;
};

const QByteArray kBackupHead = R"({"format":"cantomelle-library-backup","version":2,"exportedAt":790000000,)";
const QByteArray kEmptyLibrary = R"("library":{"history":[],"words":[],"snippets":[],"scratchpad":""})";

QByteArray dictationJson(std::mt19937& random, int i)
{
    return JsonWriter::write(sampleDictation(random, 790'000'000.0 - i * 60, SampleSyncOrigins::none).toJson()).value();
}

void dictations(Writer& out, qint64 tail, unsigned seed)
{
    std::mt19937 random(seed);
    for (int i = 0; out.size() + tail < kSize - 2'000 && i < int(LibraryBackup::maxDictations); ++i) {
        if (i > 0)
            out.put(",");
        out.put(dictationJson(random, i));
    }
}

// Opened arrays to the end of the file, then closed.
void nestedToTheEnd(Writer& out, const QByteArray& closing)
{
    const qint64 depth = (kSize - out.size() - closing.size()) / 2;
    out.fill('[', depth);
    out.fill(']', depth);
    out.put(closing);
}

using Make = std::function<void(Writer&)>;

// Reads `make`'s file with `read` and reports the peak's growth over the file's size.
void measure(benchmark::State& state, const Make& make, const std::function<void(const QString&)>& read)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("file.json"));
    qint64 size = 0;
    {
        Writer out(path);
        make(out);
        size = out.size();
    }
    malloc_trim(0);
    bench::resetPeakResident();
    const double before = bench::residentBytes();
    for (auto _ : state)
        read(path);
    const double growth = bench::peakResidentBytes() - before;
    state.counters["file_megabytes"] = double(size) / 1e6;
    state.counters["peak_growth_megabytes"] = growth / 1e6;
    state.counters["ratio_to_file"] = growth / double(size);
}

// "accepted" or "refused" as the restore's reader answered.
void readBackup(benchmark::State& state, const QString& path)
{
    try {
        const LibraryImportFile file = LibraryImportFile::read(path, 790'000'000);
        state.SetLabel("accepted");
    } catch (const LibraryStoreError&) {
        state.SetLabel("refused");
    } catch (const ArchiveFailure&) {
        state.SetLabel("refused");
    }
}

void readLibrary(benchmark::State& state, const QString& path)
{
    try {
        const LibraryData library
            = LibraryStore::decodeLibrary(LibraryFiles::read(path, LibraryFiles::maxLibraryBytes));
        state.SetLabel("accepted");
    } catch (const LibraryStoreError&) {
        state.SetLabel("refused");
    }
}

void backupCase(benchmark::State& state, const Make& make)
{
    measure(state, make, [&](const QString& path) { readBackup(state, path); });
}

void libraryCase(benchmark::State& state, const Make& make)
{
    measure(state, make, [&](const QString& path) { readLibrary(state, path); });
}

void BM_BackupHistoryOfEmptyObjects(benchmark::State& state)
{
    backupCase(state, [](Writer& out) {
        out.put(
            kBackupHead + R"("importedHistory":[],"library":{"words":[],"snippets":[],"scratchpad":"","history":[)");
        out.repeat("{}", 2);
        out.put("]}}");
    });
}

void BM_BackupImportedHistoryOfEmptyObjects(benchmark::State& state)
{
    backupCase(state, [](Writer& out) {
        out.put(kBackupHead + kEmptyLibrary + R"(,"importedHistory":[)");
        out.repeat("{}", 2);
        out.put("]}");
    });
}

// Lists of `element` no longer than a backup's longest, under a key no reader knows.
void backupOfUnknownLists(Writer& out, const QByteArray& element)
{
    QByteArray list = "[" + element;
    for (int i = 1; i < 200'000; ++i)
        list.append(',').append(element);
    list.append(']');
    out.put(kBackupHead + kEmptyLibrary + R"(,"importedHistory":[],"unknown":[)");
    out.repeat(list, 2);
    out.put("]}");
}

void BM_BackupUnknownKeyOfShortLists(benchmark::State& state)
{
    backupCase(state, [](Writer& out) { backupOfUnknownLists(out, "{}"); });
}

// Short strings, as dense as the parse's budget accepts: the costliest file that is read.
void BM_BackupUnknownKeyOfShortStrings(benchmark::State& state)
{
    backupCase(state, [](Writer& out) { backupOfUnknownLists(out, "\"abcd\""); });
}

void BM_BackupDeepNesting(benchmark::State& state)
{
    backupCase(state, [](Writer& out) {
        out.put(kBackupHead + kEmptyLibrary + R"(,"importedHistory":[],"unknown":)");
        nestedToTheEnd(out, "}");
    });
}

void BM_BackupLongScratchpad(benchmark::State& state)
{
    backupCase(state, [](Writer& out) {
        out.put(
            kBackupHead + R"("importedHistory":[],"library":{"history":[],"words":[],"snippets":[],"scratchpad":")");
        out.fill('x', kSize - out.size() - 3);
        out.put("\"}}");
    });
}

void BM_BackupOfDictations(benchmark::State& state)
{
    backupCase(state, [](Writer& out) {
        out.put(kBackupHead + R"("library":{"words":[],"snippets":[],"scratchpad":"","history":[)");
        dictations(out, kSize / 2, 1);
        out.put(R"(]},"importedHistory":[)");
        dictations(out, 0, 2);
        out.put("]}");
    });
}

void BM_LibraryHistoryOfEmptyObjects(benchmark::State& state)
{
    libraryCase(state, [](Writer& out) {
        out.put(R"({"words":[],"snippets":[],"scratchpad":"","history":[)");
        out.repeat("{}", 2);
        out.put("]}");
    });
}

void BM_LibraryUnknownKeyOfZeros(benchmark::State& state)
{
    libraryCase(state, [](Writer& out) {
        out.put(R"({"history":[],"words":[],"snippets":[],"scratchpad":"","unknown":[)");
        out.repeat("0", 2);
        out.put("]}");
    });
}

void BM_LibraryDeepNesting(benchmark::State& state)
{
    libraryCase(state, [](Writer& out) {
        out.put(R"({"history":[],"words":[],"snippets":[],"scratchpad":"","unknown":)");
        nestedToTheEnd(out, "}");
    });
}

void BM_LibraryOfDictations(benchmark::State& state)
{
    libraryCase(state, [](Writer& out) {
        out.put(R"({"words":[],"snippets":[],"scratchpad":"","history":[)");
        std::mt19937 random(1);
        for (int i = 0; out.size() < kSize - 2'000; ++i) {
            if (i > 0)
                out.put(",");
            out.put(dictationJson(random, i));
        }
        out.put("]}");
    });
}

BENCHMARK(BM_BackupHistoryOfEmptyObjects)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackupImportedHistoryOfEmptyObjects)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackupUnknownKeyOfShortLists)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackupUnknownKeyOfShortStrings)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackupDeepNesting)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackupLongScratchpad)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackupOfDictations)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryHistoryOfEmptyObjects)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryUnknownKeyOfZeros)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryDeepNesting)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryOfDictations)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runCoreBenchmarks(argc, argv);
}
