// From the release of a double tap's second Control tap to the toggle on the main thread, and
// from the hot key's press (Ctrl+Alt+D) to its toggle, both through XTest on a display of
// their own; the double tap's median and 99th percentile also as ratios to the hot key's.
// Run inside a headless session:
//   scripts/x11-session build-bench/bench/bench_double_tap
#include "SpinEventsUntil.h"
#include "input/shortcuts/DoubleTapShortcut.h"
#include "input/shortcuts/InputDiagnostics.h"
#include "input/shortcuts/Shortcut.h"
#include "platform/linux/X11Connection.h"
#include "platform/linux/X11GlobalHotKeys.h"
#include "platform/linux/X11KeySymbols.h"
#include "platform/linux/X11ShortcutEventTap.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <xcb/xtest.h>

#include <algorithm>
#include <vector>

namespace cantomelle {
namespace {

// Samples taken of each shortcut, so one benchmark iteration makes 200 hot key presses and then
// 200 double taps.
constexpr int kSamples = 200;

using bench::spinEventsUntil;

// Only queues the fake key event in the connection's output buffer; it goes out when the caller
// flushes. The keysym must have a keycode on the display's keyboard.
void key(X11Connection& keys, bool press, quint32 keysym)
{
    xcb_test_fake_input(
        keys.get(), press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, *keys.keycodeFor(keysym), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

// Nearest-rank percentile. The vector is taken by value, so sorting leaves the caller's samples in
// the order they were made; it must not be empty, since size() - 1 would wrap round.
double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    // Adding 0.5 before the cast rounds to the nearest index: with 200 values the median is index
    // 100 (99.5 + 0.5) and the 99th percentile index 197 (197.01 + 0.5, cut down).
    return values[std::size_t(fraction * double(values.size() - 1) + 0.5)];
}

// Seconds from the flush of `last` to `toggles` growing, each sample after `prepare`.
std::optional<std::vector<double>> sample(X11Connection& keys, const int& toggles, const std::function<void()>& prepare,
                                          const std::function<void()>& last, const std::function<void()>& finish)
{
    std::vector<double> seconds;
    for (int i = 0; i < kSamples; ++i) {
        prepare();
        // Sent before the clock starts, so that the preparing keys are not queued behind the timed
        // one in the same flush.
        xcb_flush(keys.get());
        const int before = toggles;
        QElapsedTimer timer;
        timer.start();
        last();
        xcb_flush(keys.get());
        // The handlers raise the counter while this loop turns events. One toggle missing for 5
        // seconds gives up the whole series, without running `finish` for that sample.
        if (!spinEventsUntil([&] { return toggles > before; }, 5000))
            return std::nullopt;
        // Read before `finish`, so that letting go of the keys is not counted.
        seconds.push_back(double(timer.nsecsElapsed()) / 1e9);
        finish();
        xcb_flush(keys.get());
    }
    return seconds;
}

void BM_DoubleTapReleaseToToggle(benchmark::State& state)
{
    if (qEnvironmentVariableIsSet("CANTOMELLE_X11_UNAVAILABLE") || qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("needs an X server: run through scripts/x11-session");
        return;
    }
    // One connection sends the fake keys and the other holds the grab.
    auto keys = X11Connection::open();
    auto connection = X11Connection::open();
    if (!keys || !connection) {
        state.SkipWithError("the X server cannot be reached");
        return;
    }
    // Both shortcuts raise this one counter, so their series must run one after the other.
    int toggles = 0;
    X11GlobalHotKeys hotKeys(connection);
    hotKeys.installHandler([&](HotKeyID) { ++toggles; });
    // The grab has to match the chord the samples press below, or the first sample waits out its
    // timeout.
    if (!hotKeys.grab(2, Shortcut::control | Shortcut::option, HotKeyID { 0x434E4D4C, 1 })) {
        state.SkipWithError("the hot key could not be registered");
        return;
    }

    X11ShortcutEventTap eventTap(true, QByteArray(), XCB_WINDOW_NONE);
    InputDiagnostics diagnostics(false);
    DoubleTapShortcut shortcut([] { return false; }, [] { return false; }, [&] { ++toggles; },
        DoubleTapShortcut::Services { eventTap, diagnostics, [] { return 0.0; } });
    shortcut.observe([] { return ShortcutEventMonitor::State { false, false, false }; });
    shortcut.configure(DoubleTapKey::control, 0.35);
    // Listening begins only while the event loop turns, and taps sent before it would be missed.
    if (!spinEventsUntil([&] { return shortcut.availability() == DoubleTapShortcut::Availability::monitoring; }, 5000)) {
        state.SkipWithError("the double tap did not start listening");
        return;
    }

    for (auto _ : state) {
        const auto hotKey = sample(
            *keys, toggles,
            [&] {
                // Control and Alt are already down when the clock starts, so only the press of D
                // is timed.
                key(*keys, true, X11KeySym::controlL);
                key(*keys, true, X11KeySym::altL);
            },
            [&] { key(*keys, true, 'd'); },
            [&] {
                // Everything is released here, so the next sample and the double taps start with
                // no modifier held.
                key(*keys, false, 'd');
                key(*keys, false, X11KeySym::altL);
                key(*keys, false, X11KeySym::controlL);
            });
        const auto doubleTap = sample(
            *keys, toggles,
            [&] {
                // The whole first tap and the second press come before the clock; the timed event
                // is the last release, which leaves no key down for a `finish` to undo.
                key(*keys, true, X11KeySym::controlL);
                key(*keys, false, X11KeySym::controlL);
                key(*keys, true, X11KeySym::controlL);
            },
            [&] { key(*keys, false, X11KeySym::controlL); }, [] { });
        if (!hotKey || !doubleTap) {
            state.SkipWithError("a shortcut did not toggle");
            return;
        }
        const double hotKeyMedian = percentile(*hotKey, 0.5);
        const double hotKeyP99 = percentile(*hotKey, 0.99);
        const double doubleTapMedian = percentile(*doubleTap, 0.5);
        const double doubleTapP99 = percentile(*doubleTap, 0.99);
        // The time reported for the iteration is the double tap's median, not how long the 400
        // samples took.
        state.SetIterationTime(doubleTapMedian);
        state.counters["doubleTapMedianMs"] = doubleTapMedian * 1000;
        state.counters["doubleTapP99Ms"] = doubleTapP99 * 1000;
        state.counters["hotKeyMedianMs"] = hotKeyMedian * 1000;
        state.counters["hotKeyP99Ms"] = hotKeyP99 * 1000;
        // Above 1 the double tap is the slower: 3 ms against 2 ms gives 1.5.
        state.counters["medianRatio"] = doubleTapMedian / hotKeyMedian;
        state.counters["p99Ratio"] = doubleTapP99 / hotKeyP99;
    }
}

// One iteration is enough, as it already holds every sample; manual time makes the library use the
// median set above.
BENCHMARK(BM_DoubleTapReleaseToToggle)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace cantomelle

int main(int argc, char** argv)
{
    // Must exist before the benchmarks run, since the samples wait by turning its event loop.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
