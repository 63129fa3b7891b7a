// From Stop to the text in the test window, for 20 dictations of 5 to 20 seconds of Debian's
// pocketsphinx recordings, with the engine's finalisation, the cleanup, the finishing, the
// history's save and the insertion shown apiece (from the delivery receipt), with 0 and 100,000
// dictations in the history so that the two can be set side by side in one run. The audio is
// played at three times real speed, which the decoder keeps up with, so that Stop finds the
// engine as a live dictation would.
// Run inside a headless session:
//   scripts/x11-session build/bench/bench_stop_to_insertion
#include "DesktopDictation.h"
#include "SpinEventsUntil.h"
#include "SpokenDictation.h"
#include "support/EventLoop.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace cantomelle {
namespace {

constexpr int kDictations = 20;
constexpr double kShortest = 5;
constexpr double kLongest = 20;
constexpr double kPlaySpeed = 3;

using bench::DictationDesktop;
using bench::dictationDesktop;
using bench::receiptPhase;
using bench::spinEventsUntil;

void BM_StopToInsertion(benchmark::State& state)
{
    DictationDesktop* made = dictationDesktop(state);
    if (!made)
        return;
    test::DesktopRecorder& desktop = made->recorder;
    test::TextWindowProcess& window = made->window;
    static int dictation = 0;
    bench::fillHistory(desktop, int(state.range(0)));
    Recorder& recorder = *desktop.recorder;
    for (auto _ : state) {
        const double seconds = kShortest + (kLongest - kShortest) * (dictation++ % kDictations) / (kDictations - 1);
        const auto buffers = bench::spokenDictation(seconds);
        window.command("set Heard: ", "set");
        if (!bench::startDictation(*made, state))
            return;
        bench::playSpoken(desktop.microphone(), buffers, kPlaySpeed);

        QElapsedTimer timer;
        timer.start();
        recorder.toggle();
        const bool delivered = spinEventsUntil([&] { return !recorder.busy(); }, 30000);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);

        const auto receipt = bench::confirmedReceipt(*made, delivered, state);
        if (!receipt)
            return;
        state.counters["audioSeconds"] = seconds;
        state.counters["finalisationMs"] = receiptPhase(*receipt, "stopToRecognition");
        state.counters["cleanupMs"] = receiptPhase(*receipt, "preparation") + receiptPhase(*receipt, "editing");
        state.counters["finishingMs"] = receiptPhase(*receipt, "finishing");
        state.counters["historySaveMs"] = receiptPhase(*receipt, "historySave");
        state.counters["insertionMs"] = receiptPhase(*receipt, "insertion");
        state.counters["stopToDeliveryMs"] = receiptPhase(*receipt, "stopToDelivery");
        // Each dictation starts with no write of the one before left.
        test::waitFor(desktop.store->writesFinished());
    }
}

BENCHMARK(BM_StopToInsertion)
    ->Arg(0)
    ->Arg(100'000)
    ->Iterations(1)
    ->Repetitions(kDictations)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace cantomelle

int main(int argc, char** argv)
{
    return cantomelle::bench::runDesktopBenchmarks(argc, argv);
}
