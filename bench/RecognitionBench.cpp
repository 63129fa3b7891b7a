// Speech recognition on Debian's pocketsphinx test recordings: the real-time factor of the
// decoder (CPU seconds per second of audio, one core), the time from the last buffer to the
// final result, the peak memory, and how long the hand-over of a full 60-second replay holds
// the recognition feed's lock.
#include "ProcessUsage.h"
#include "dictation/RecognitionFeed.h"
#include "platform/SpeechRecognizer.h"
#include "platform/linux/SphinxDecoder.h"
#include "platform/linux/SwrAudioConverter.h"

#include <QFile>

#include <benchmark/benchmark.h>


#include <cstring>
#include <memory>

using namespace cantomelle;

namespace {

using bench::peakMegabytes;

const char* const kClips[] = {
    "goforward.raw",
    "librivox/sense_and_sensibility_01_austen_64kb-0870.wav",
    "librivox/sense_and_sensibility_01_austen_64kb-0880.wav",
    "librivox/sense_and_sensibility_01_austen_64kb-0890.wav",
    "librivox/sense_and_sensibility_01_austen_64kb-0920.wav",
    "librivox/sense_and_sensibility_01_austen_64kb-0930.wav",
};

// 16 kHz mono 16-bit samples; these WAV files have the plain 44-byte header.
std::vector<std::int16_t> samplesOf(const char* clip)
{
    QFile file(QStringLiteral("/usr/share/pocketsphinx/test/data/") + QString::fromLatin1(clip));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("RIFF"))
        bytes.remove(0, 44);
    std::vector<std::int16_t> samples(std::size_t(bytes.size() / 2));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
    return samples;
}

SphinxDecoder& decoder()
{
    static std::unique_ptr<SphinxDecoder> loaded = SphinxDecoder::load(SphinxModel::installed());
    return *loaded;
}

// Feeds 1,024-sample buffers with a partial after each, as the live path does.
void decode(const std::vector<std::int16_t>& samples, std::size_t upTo)
{
    for (std::size_t at = 0; at < upTo; at += 1024) {
        decoder().feed(samples.data() + at, std::min<std::size_t>(1024, upTo - at));
        benchmark::DoNotOptimize(decoder().partial());
        benchmark::DoNotOptimize(decoder().takeClosed());
    }
}

void BM_RealTimeFactor(benchmark::State& state)
{
    const auto samples = samplesOf(kClips[state.range(0)]);
    if (samples.empty() || !SphinxModel::installed().isInstalled()) {
        state.SkipWithError("pocketsphinx-en-us or pocketsphinx-testdata is not installed");
        return;
    }
    const double seconds = double(samples.size()) / 16000;
    for (auto _ : state) {
        decode(samples, samples.size());
        benchmark::DoNotOptimize(decoder().finish());
    }
    state.SetLabel(kClips[state.range(0)]);
    state.counters["audioSeconds"] = seconds;
    // CPU seconds per audio second: the benchmark's CPU time divided by this rate's inverse.
    state.counters["RTF"] = benchmark::Counter(seconds * double(state.iterations()),
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["peakMB"] = peakMegabytes();
}
BENCHMARK(BM_RealTimeFactor)->DenseRange(0, 5)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_LastBufferToFinalResult(benchmark::State& state)
{
    const auto samples = samplesOf(kClips[state.range(0)]);
    if (samples.empty() || !SphinxModel::installed().isInstalled()) {
        state.SkipWithError("pocketsphinx-en-us or pocketsphinx-testdata is not installed");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        decode(samples, samples.size());
        state.ResumeTiming();
        benchmark::DoNotOptimize(decoder().finish());
    }
    state.SetLabel(kClips[state.range(0)]);
}
BENCHMARK(BM_LastBufferToFinalResult)->DenseRange(0, 5)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_HandOverOfSixtySeconds(benchmark::State& state)
{
    const AudioFormat format = AudioFormat::speech16k();
    AudioBuffer buffer(format, 1024);
    buffer.setFrameLength(1024);
    for (auto _ : state) {
        state.PauseTiming();
        AnalyzerInputStream input;
        auto feed = RecognitionFeed::forNewerEngine(format, input, SwrAudioConverter::make);
        for (int i = 0; i < 60 * 16000 / 1024; ++i)
            feed->append(buffer);
        auto request = std::make_shared<SpeechAudioBufferRecognitionRequest>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(feed->replayToRecognizer(request));
    }
}
BENCHMARK(BM_HandOverOfSixtySeconds)->Iterations(20)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
