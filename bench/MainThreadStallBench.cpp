// The longest the main thread stops answering during one whole dictation into the test window
// (the shortcut's start, 8 seconds of Debian's recordings played at three times real speed,
// Stop, the text typed and the dictation kept), over 20 dictations with 0, 10,000 and 100,000
// dictations in the history: a 5 ms timer on the main loop records the longest gap between two of its ticks.
// Also Stop to the text in the field, from the delivery receipt. Run inside a headless session:
//   scripts/x11-session build-bench/bench/bench_main_thread_stall
#include "DesktopDictation.h"
#include "SpinEventsUntil.h"
#include "SpokenDictation.h"
#include "StallMonitor.h"
#include "support/EventLoop.h"
#include "support/TextWindowProcess.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace cantomelle {
namespace {

constexpr int kRepetitions = 20;
constexpr double kSpokenSeconds = 8;
constexpr double kPlaySpeed = 3;

using bench::DictationDesktop;
using bench::dictationDesktop;
using bench::receiptPhase;
using bench::spinEventsUntil;
using bench::StallMonitor;

void BM_MainThreadStallDuringADictation(benchmark::State& state)
{
    DictationDesktop* made = dictationDesktop(state);
    if (!made)
        return;
    test::DesktopRecorder& desktop = made->recorder;
    test::TextWindowProcess& window = made->window;
    if (!spinEventsUntil([&] { return !desktop.decoders->isLoading(); }, 10000)) {
        state.SkipWithError("the decoder did not load");
        return;
    }
    bench::fillHistory(desktop, int(state.range(0)));
    Recorder& recorder = *desktop.recorder;
    const auto buffers = bench::spokenDictation(kSpokenSeconds);
    StallMonitor monitor;
    for (auto _ : state) {
        window.command("set Heard: ", "set");
        monitor.start();
        if (!bench::startDictation(*made, state))
            return;
        bench::playSpoken(desktop.microphone(), buffers, kPlaySpeed);
        recorder.toggle();
        const bool delivered = spinEventsUntil([&] { return !recorder.busy(); }, 30000);
        const double longestMs = monitor.stop();
        state.SetIterationTime(longestMs / 1e3);

        const auto receipt = bench::confirmedReceipt(*made, delivered, state);
        if (!receipt)
            return;
        state.counters["stopToDeliveryMs"] = receiptPhase(*receipt, "stopToDelivery");
        // Each dictation starts with no write of the one before left.
        test::waitFor(desktop.store->writesFinished());
    }
}

BENCHMARK(BM_MainThreadStallDuringADictation)
    ->Arg(0)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace cantomelle

int main(int argc, char** argv)
{
    return cantomelle::bench::runDesktopBenchmarks(argc, argv);
}
