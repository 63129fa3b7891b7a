// Packing and unpacking 10,000 English texts of about 215 bytes, as the history holds them:
// unpacking is what a history search does to every text on each keystroke. The figures are
// bytes of unpacked text per second, with the packed size over the raw size as "ratio".
#include "runtime/TextPacking.h"

#include <QByteArray>
#include <QList>

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

using namespace cantomelle;

namespace {

// Common words of spoken English, most frequent first.
const char* const words[] = { "the", "I", "to", "and", "a", "you", "it", "that", "of", "is", "in", "we", "so",
    "this", "be", "for", "have", "just", "on", "was", "with", "what", "do", "are", "not", "but", "can", "they",
    "know", "like", "think", "going", "get", "if", "me", "all", "at", "about", "my", "there", "one", "would",
    "want", "right", "really", "out", "he", "she", "up", "because", "will", "them", "or", "time", "people", "then",
    "okay", "yeah", "said", "some", "when", "how", "now", "here", "see", "make", "our", "need", "an", "good",
    "from", "no", "an", "by", "could", "more", "well", "us", "your", "also", "back", "thing", "which", "go",
    "meeting", "team", "tomorrow", "send", "email", "today", "week", "project", "call", "please", "thanks",
    "morning", "afternoon", "update", "check", "should", "let", "maybe", "actually", "something", "into",
    "different", "question", "before", "after", "again", "probably", "next", "still", "over", "work", "first",
    "last", "other", "take", "look", "little", "much", "very", "where", "those", "these", "sure", "been", "were",
    "had", "did", "said", "come", "give", "tell", "ask", "put", "start", "write", "notes", "plan", "review",
    "numbers", "report", "schedule", "Friday", "Monday", "office", "customer", "changes", "idea", "problem" };

// The fixed seed makes every run pack the same texts, so figures from two runs can be compared.
// Only the generator's sequence is set by the standard; another standard library's distributions
// may pick other words.
QList<QByteArray> englishTexts(int count)
{
    std::mt19937 random(20240611);
    const int wordCount = int(std::size(words));
    // Zipf-like: the n-th word comes about 1/n as often as the first.
    std::vector<double> weights;
    // The first word weighs 1, the second 0.5 and the tenth 0.1; the distribution scales the
    // weights itself, so they need not add up to 1.
    for (int w = 0; w < wordCount; ++w)
        weights.push_back(1.0 / (w + 1));
    std::discrete_distribution<int> pick(weights.begin(), weights.end());
    std::uniform_int_distribution<int> sentenceLength(5, 16);
    QList<QByteArray> texts;
    for (int t = 0; t < count; ++t) {
        QByteArray text;
        // Whole sentences are added until the text reaches 200 bytes, so it never breaks off
        // inside one. At most 199 bytes stand before the last sentence, which adds up to 16 words
        // of 9 letters and 17 bytes of spacing and full stop, 161 in all. A text therefore stays
        // below 360 bytes.
        while (text.size() < 200) {
            const int length = sentenceLength(random);
            for (int w = 0; w < length; ++w) {
                // The word is copied into its own array, so the capital letter does not reach the
                // shared list.
                QByteArray word = words[pick(random)];
                if (w == 0)
                    word[0] = QChar::toUpper(word[0]);
                text += word;
                text += w + 1 == length ? ". " : " ";
            }
        }
        // Drops the space after the last full stop.
        text.chop(1);
        texts.append(text);
    }
    return texts;
}

const QList<QByteArray>& rawTexts()
{
    static const QList<QByteArray> texts = englishTexts(10'000);
    return texts;
}

qint64 rawBytes()
{
    qint64 bytes = 0;
    for (const QByteArray& text : rawTexts())
        bytes += text.size();
    return bytes;
}

// Each buffer is only as long as its raw text, so this relies on packInto never writing more than
// that. The length it returns then cuts off the unused tail.
QList<QByteArray> packedTexts()
{
    QList<QByteArray> packed;
    for (const QByteArray& text : rawTexts()) {
        QByteArray bytes(text.size(), Qt::Uninitialized);
        bytes.truncate(TextPacking::packInto(text, bytes.data()));
        packed.append(bytes);
    }
    return packed;
}

// Speed is counted in raw bytes, not packed ones, so packing, unpacking and plain copying can be
// compared directly. One iteration goes through all the texts, hence the product.
void reportBytes(benchmark::State& state, const QList<QByteArray>& packed)
{
    qint64 packedBytes = 0;
    for (const QByteArray& bytes : packed)
        packedBytes += bytes.size();
    state.SetBytesProcessed(state.iterations() * rawBytes());
    state.counters["ratio"] = double(packedBytes) / double(rawBytes());
}

void BM_Unpack(benchmark::State& state)
{
    const QList<QByteArray> packed = packedTexts();
    // One buffer serves every text, which keeps allocation out of the timing; 4,096 bytes are
    // ample for texts below 360.
    QByteArray out(4096, Qt::Uninitialized);
    for (auto _ : state) {
        for (const QByteArray& bytes : packed) {
            // The size is not needed for the buffer here, but reading it is part of the measured
            // work, and DoNotOptimize keeps the call from being dropped.
            const qsizetype size = TextPacking::unpackedSize(bytes);
            TextPacking::unpackInto(bytes, out.data());
            benchmark::DoNotOptimize(size);
            benchmark::DoNotOptimize(out.data());
        }
        benchmark::ClobberMemory();
    }
    reportBytes(state, packed);
}

void BM_Pack(benchmark::State& state)
{
    QByteArray out(4096, Qt::Uninitialized);
    for (auto _ : state) {
        for (const QByteArray& text : rawTexts()) {
            benchmark::DoNotOptimize(TextPacking::packInto(text, out.data()));
            benchmark::ClobberMemory();
        }
    }
    // The texts are packed once more for the ratio, after the timed loop, so this does not count.
    reportBytes(state, packedTexts());
}

// The floor: copying the raw texts.
void BM_Copy(benchmark::State& state)
{
    QByteArray out(4096, Qt::Uninitialized);
    for (auto _ : state) {
        for (const QByteArray& text : rawTexts()) {
            // Handing the buffer's address to DoNotOptimize afterwards keeps the compiler from
            // removing a copy that nobody reads.
            std::memcpy(out.data(), text.constData(), std::size_t(text.size()));
            benchmark::DoNotOptimize(out.data());
        }
        benchmark::ClobberMemory();
    }
    // Nothing is packed here, so the speed is set directly and no ratio is reported.
    state.SetBytesProcessed(state.iterations() * rawBytes());
}

} // namespace

// The time shown is for all 10,000 texts: 10,000 microseconds mean one per text.
BENCHMARK(BM_Unpack)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pack)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Copy)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
