// From Stop to the text in the test window, for 20 dictations of 5 to 20 seconds of Debian's
// pocketsphinx recordings, with the engine's finalisation, the cleanup, the finishing, the
// history's save and the insertion shown apiece (from the delivery receipt), with 0 and 100,000
// dictations in the history so that the two can be set side by side in one run. The audio is
// played at one and a half times real speed, which the decoder keeps up with (it takes about
// 0.45 s of a core for a second of audio), so that Stop finds the engine as a live dictation
// would: at a speed it cannot keep up with, the finalisation times the decoding of the audio
// still queued, which swings several times more than the decoder's own speed.
// The ratio of 100,000 to 0 dictations also comes from pairs taken in turn (one recording per
// pair, in the order empty-full, full-empty, ...), so that the machine's drift and the length
// of the recording fall on both sides: the pairs' median ratio with its 95 % interval.
// Run inside a headless session:
//   scripts/x11-session build/bench/bench_stop_to_insertion
#include "DesktopDictation.h"
#include "SpinEventsUntil.h"
#include "SpokenDictation.h"
#include "Timing.h"
#include "support/EventLoop.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>

namespace cantomelle {
namespace {

constexpr int kDictations = 20;
constexpr double kShortest = 5;
constexpr double kLongest = 20;
constexpr double kPlaySpeed = 1.5;
constexpr int kPairs = 40;

using bench::DictationDesktop;
using bench::dictationDesktop;
using bench::receiptPhase;
using bench::spinEventsUntil;

// The receipt's phases shown for both sides of a pair, in milliseconds.
struct PhaseCounter {
    const char* key;
    const char* counter;
};
constexpr PhaseCounter kPhases[] = {
    { "stopToRecognition", "finalisationMs" },
    { "finishing", "finishingMs" },
    { "historySave", "historySaveMs" },
    { "insertion", "insertionMs" },
};

struct StopToText {
    double seconds = 0;
    Json receipt;
};

// One dictation of `seconds` of audio, timed from Stop until the recorder is done; nothing, with
// the state skipped, when the text was not typed and confirmed.
std::optional<StopToText> dictate(DictationDesktop& made, double seconds, benchmark::State& state)
{
    test::DesktopRecorder& desktop = made.recorder;
    Recorder& recorder = *desktop.recorder;
    const auto buffers = bench::spokenDictation(seconds);
    made.window.command("set Heard: ", "set");
    if (!bench::startDictation(made, state))
        return std::nullopt;
    bench::playSpoken(desktop.microphone(), buffers, kPlaySpeed);

    QElapsedTimer timer;
    timer.start();
    recorder.toggle();
    const bool delivered = spinEventsUntil([&] { return !recorder.busy(); }, 30000);
    const double taken = double(timer.nsecsElapsed()) / 1e9;

    auto receipt = bench::confirmedReceipt(made, delivered, state);
    if (!receipt)
        return std::nullopt;
    // Each dictation starts with no write of the one before left.
    test::waitFor(desktop.store->writesFinished());
    return StopToText { taken, std::move(*receipt) };
}

double audioSeconds(int dictation)
{
    return kShortest + (kLongest - kShortest) * (dictation % kDictations) / (kDictations - 1);
}

void BM_StopToInsertion(benchmark::State& state)
{
    DictationDesktop* made = dictationDesktop(state);
    if (!made)
        return;
    static int dictation = 0;
    bench::fillHistory(made->recorder, int(state.range(0)));
    for (auto _ : state) {
        const double seconds = audioSeconds(dictation++);
        const auto measured = dictate(*made, seconds, state);
        if (!measured)
            return;
        state.SetIterationTime(measured->seconds);
        const Json& receipt = measured->receipt;
        state.counters["audioSeconds"] = seconds;
        state.counters["finalisationMs"] = receiptPhase(receipt, "stopToRecognition");
        state.counters["cleanupMs"] = receiptPhase(receipt, "preparation") + receiptPhase(receipt, "editing");
        state.counters["finishingMs"] = receiptPhase(receipt, "finishing");
        state.counters["historySaveMs"] = receiptPhase(receipt, "historySave");
        state.counters["insertionMs"] = receiptPhase(receipt, "insertion");
        state.counters["stopToDeliveryMs"] = receiptPhase(receipt, "stopToDelivery");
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

// Each iteration is one pair: the same recording with an empty history and with `range(0)`
// dictations, the histories written before the timer starts. Each recording serves two pairs
// that follow each other, one in each order.
void BM_StopToInsertionAgainstEmpty(benchmark::State& state)
{
    DictationDesktop* made = dictationDesktop(state);
    if (!made)
        return;
    const int full = int(state.range(0));
    std::vector<double> empty;
    std::vector<double> filled;
    std::vector<double> ratios;
    // Per side (empty, full), each receipt phase's values, to tell which of them grows.
    std::array<std::array<std::vector<double>, std::size(kPhases)>, 2> phases;
    for (auto _ : state) {
        const int pair = int(ratios.size());
        const double seconds = audioSeconds(pair / 2);
        std::array<double, 2> taken {};
        for (int turn = 0; turn < 2; ++turn) {
            const bool withHistory = (turn == 1) == (pair % 2 == 0);
            bench::fillHistory(made->recorder, withHistory ? full : 0);
            const auto measured = dictate(*made, seconds, state);
            if (!measured)
                return;
            const auto side = std::size_t(withHistory);
            taken[side] = measured->seconds;
            for (std::size_t p = 0; p < std::size(kPhases); ++p)
                phases[side][p].push_back(receiptPhase(measured->receipt, kPhases[p].key));
        }
        state.SetIterationTime(taken[1]);
        empty.push_back(taken[0]);
        filled.push_back(taken[1]);
        ratios.push_back(taken[1] / taken[0]);
    }
    // The order statistics that bound the median with 95 % confidence.
    const double half = 0.98 / std::sqrt(double(std::max<std::size_t>(ratios.size(), 1)));
    state.counters["empty_ms"] = bench::median(empty) * 1e3;
    state.counters["full_ms"] = bench::median(filled) * 1e3;
    state.counters["ratio_of_medians"] = bench::median(filled) / bench::median(empty);
    state.counters["pair_ratio"] = bench::median(ratios);
    state.counters["pair_ratio_low"] = bench::percentile(ratios, 0.5 - half);
    state.counters["pair_ratio_high"] = bench::percentile(ratios, 0.5 + half);
    for (std::size_t p = 0; p < std::size(kPhases); ++p) {
        state.counters[std::string(kPhases[p].counter) + "_empty"] = bench::median(phases[0][p]);
        state.counters[std::string(kPhases[p].counter) + "_full"] = bench::median(phases[1][p]);
    }
}

BENCHMARK(BM_StopToInsertionAgainstEmpty)
    ->Arg(100'000)
    ->Iterations(kPairs)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace cantomelle

int main(int argc, char** argv)
{
    return cantomelle::bench::runDesktopBenchmarks(argc, argv);
}
