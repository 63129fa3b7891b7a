// From Stop to the text in the test window, for 20 dictations of 5 to 20 seconds of Debian's
// pocketsphinx recordings, with the engine's finalisation, the cleanup and the insertion
// shown apiece (from the delivery receipt). The audio is played at three times real speed,
// which the decoder keeps up with, so that Stop finds the engine as a live dictation would.
// Run inside a headless session:
//   scripts/x11-session build/bench/bench_stop_to_insertion
#include "SpinEventsUntil.h"
#include "dictation/DesktopRecorder.h"
#include "platform/linux/SphinxModel.h"
#include "support/TextWindowProcess.h"
#include "support/platform/AudioSamples.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace cantomelle {
namespace {

constexpr int kDictations = 20;
constexpr double kShortest = 5;
constexpr double kLongest = 20;
constexpr double kPlaySpeed = 3;

const QString kData = QStringLiteral("/usr/share/pocketsphinx/test/data/");

using bench::spinEventsUntil;

// The recordings one after another, cut at `seconds`.
std::vector<std::shared_ptr<AudioBuffer>> dictationOf(double seconds)
{
    static const std::vector<test::Recording> clips = [] {
        std::vector<test::Recording> loaded;
        for (const char* id : { "0870", "0880", "0890", "0920", "0930" })
            loaded.push_back(test::readWavFile(
                kData + QStringLiteral("librivox/sense_and_sensibility_01_austen_64kb-") + QLatin1String(id) + ".wav"));
        loaded.push_back(test::readRaw16kFile(kData + QStringLiteral("goforward.raw")));
        return loaded;
    }();
    test::Recording joined { clips.front().format, {} };
    const auto wanted = std::size_t(seconds * joined.format.sampleRate);
    for (std::size_t i = 0; joined.samples.size() < wanted; i = (i + 1) % clips.size())
        joined.samples.insert(joined.samples.end(), clips[i].samples.begin(), clips[i].samples.end());
    joined.samples.resize(wanted);
    return test::chunked(joined, 1024);
}

// Plays the buffers from a thread of its own at kPlaySpeed times real time, as the
// microphone's thread would; the recorder handles the results meanwhile.
void play(test::FakeAudioEngine& microphone, const std::vector<std::shared_ptr<AudioBuffer>>& buffers)
{
    std::atomic<bool> played = false;
    std::thread source([&] {
        const auto interval = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(1024 / 16000.0 / kPlaySpeed));
        auto next = std::chrono::steady_clock::now();
        for (const auto& buffer : buffers) {
            microphone.deliver(*buffer);
            next += interval;
            std::this_thread::sleep_until(next);
        }
        played = true;
    });
    spinEventsUntil([&] { return played.load(); }, 60000);
    source.join();
}

double phase(const Json& receipt, const char* name)
{
    const Json& phases = receipt["phaseMilliseconds"];
    return phases.contains(name) ? phases[name].get<double>() : -1;
}

void BM_StopToInsertion(benchmark::State& state)
{
    if (qEnvironmentVariableIsSet("CANTOMELLE_X11_UNAVAILABLE") || qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("needs an X server: run through scripts/x11-session");
        return;
    }
    if (!SphinxModel::installed().isInstalled()) {
        state.SkipWithError("pocketsphinx-en-us and pocketsphinx-testdata are not installed");
        return;
    }
    static test::DesktopRecorder desktop;
    static test::TextWindowProcess window(QStringLiteral(CANTOMELLE_TEXT_WINDOW));
    static const bool started = window.start();
    if (desktop.unavailableReason() || !started) {
        state.SkipWithError("the desktop layers or the test window did not start");
        return;
    }
    static int dictation = 0;
    Recorder& recorder = *desktop.recorder;
    for (auto _ : state) {
        const double seconds = kShortest + (kLongest - kShortest) * (dictation++ % kDictations) / (kDictations - 1);
        const auto buffers = dictationOf(seconds);
        window.command("set Heard: ", "set");
        recorder.toggle();
        if (!spinEventsUntil([&] { return recorder.recording() || !recorder.busy(); }, 10000) || !recorder.recording()) {
            state.SkipWithError("the dictation did not start");
            return;
        }
        play(desktop.microphone(), buffers);

        QElapsedTimer timer;
        timer.start();
        recorder.toggle();
        const bool delivered = spinEventsUntil([&] { return !recorder.busy(); }, 30000);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);

        const auto receipt = desktop.defaults.dictionary(DeliveryReceipt::lastReceiptKey).value;
        if (!delivered || recorder.deliveryOutcome() != InsertionOutcome::confirmed || !receipt) {
            state.SkipWithError("the dictation was not inserted");
            return;
        }
        state.counters["audioSeconds"] = seconds;
        state.counters["finalisationMs"] = phase(*receipt, "stopToRecognition");
        state.counters["cleanupMs"] = phase(*receipt, "preparation") + phase(*receipt, "editing");
        state.counters["insertionMs"] = phase(*receipt, "insertion");
        state.counters["stopToDeliveryMs"] = phase(*receipt, "stopToDelivery");
    }
}

BENCHMARK(BM_StopToInsertion)
    ->Iterations(1)
    ->Repetitions(kDictations)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace cantomelle

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
