// From the hot key press (Ctrl+Alt+D through XTest) to the start cue, for 20 dictations with the
// decoder kept warm and for 20 that each load their own decoder first (a fresh recorder whose
// decoder was not loaded at start, as every dictation was before the decoder was kept), and 20
// with the warm decoder and a hundred dictionary words as hints (hints:1). Each
// dictation then says Debian's "go forward ten meters" recording and is stopped by the hot key
// again, so that it ends as a real one does. Also the resident memory of the idle process with
// the warm decoder, and without any decoder. Run inside a headless session:
//   scripts/x11-session build-bench/bench/bench_start_cue
#include "SpinEventsUntil.h"
#include "dictation/DesktopRecorder.h"
#include "dictation/Recorder.h"
#include "input/shortcuts/HotKey.h"
#include "platform/linux/SphinxDecoder.h"
#include "platform/linux/SphinxModel.h"
#include "platform/linux/WarmSphinxDecoder.h"
#include "platform/linux/X11Connection.h"
#include "platform/linux/X11KeySymbols.h"
#include "runtime/MainThread.h"
#include "store/LibraryStore.h"
#include "support/TextWindowProcess.h"
#include "support/platform/AudioSamples.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <xcb/xtest.h>

#include <algorithm>
#include <vector>

namespace cantomelle {
namespace {

const QString kRecording = QStringLiteral("/usr/share/pocketsphinx/test/data/goforward.raw");
constexpr int kRepetitions = 20;

using bench::spinEventsUntil;

// Ctrl+Alt+D as the keyboard would send it.
void pressHotKey(X11Connection& connection)
{
    std::vector<xcb_keycode_t> codes;
    for (quint32 keysym : { X11KeySym::controlL, X11KeySym::altL, quint32('d') })
        codes.push_back(*connection.keycodeFor(keysym));
    for (auto code : codes)
        xcb_test_fake_input(connection.get(), XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        xcb_test_fake_input(connection.get(), XCB_KEY_RELEASE, *code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(connection.get());
}

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    }
    return -1;
}

// The recorder with its hot key registered, as the application has them.
struct Desktop {
    explicit Desktop(bool warmUpAtStart) : recorder(warmUpAtStart)
    {
        if (recorder.unavailableReason())
            return;
        hotKey = std::make_unique<HotKey>(
            [this] { recorder.recorder->toggle(); }, recorder.defaults, *recorder.services.hotKeys);
        hotKey->applyShortcut();
    }

    bool ready() const { return !recorder.unavailableReason() && hotKey && hotKey->status() == HotKey::Status::ready; }
    std::size_t cuesPlayed() const { return recorder.soundOutput.playedBytes().size(); }

    test::DesktopRecorder recorder;
    std::unique_ptr<HotKey> hotKey;
};

// One dictation: the press timed to its start cue, then the recording said and stopped.
std::optional<double> dictate(Desktop& desktop, X11Connection& keys, test::TextWindowProcess& window)
{
    static const auto buffers = test::chunked(test::readRaw16kFile(kRecording), 1024);
    Recorder& recorder = *desktop.recorder.recorder;
    window.command("set ", "set");
    const std::size_t before = desktop.cuesPlayed();
    QElapsedTimer timer;
    timer.start();
    pressHotKey(keys);
    if (!spinEventsUntil(
            [&] {
                return desktop.cuesPlayed() > before
                    || (!recorder.busy() && !recorder.recording() && timer.elapsed() > 100);
            },
            10000)
        || desktop.cuesPlayed() == before)
        return std::nullopt;
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    desktop.recorder.microphone().playOnSourceThread(buffers);
    desktop.recorder.microphone().waitForSource();
    // The cue plays once the microphone captures, while the start still waits for the field
    // and the engine: a press before the dictation listens is ignored, so Stop waits for it.
    if (!spinEventsUntil([&] { return !recorder.starting(); }, 30000))
        return std::nullopt;
    if (recorder.recording())
        pressHotKey(keys);
    if (!spinEventsUntil([&] { return !recorder.recording() && !recorder.busy(); }, 30000))
        return std::nullopt;
    return seconds;
}

// Both engines hold a decoder at once, as during the hand-over of held audio, then give them
// back; the resident memory once idle again.
double afterAHandOver(WarmSphinxDecoder& decoders)
{
    std::vector<std::shared_ptr<SphinxDecoder>> lent;
    for (int engine = 0; engine < 2; ++engine)
        decoders.borrow([&lent](std::shared_ptr<SphinxDecoder> decoder) {
            postToMain([&lent, decoder] { lent.push_back(decoder); });
        });
    spinEventsUntil([&] { return lent.size() == 2; }, 10000);
    lent.clear();
    spinEventsUntil([] { return false; }, 2000);
    return residentMegabytes();
}

bool environmentReady(benchmark::State& state)
{
    if (qEnvironmentVariableIsSet("CANTOMELLE_X11_UNAVAILABLE") || qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("needs an X server: run through scripts/x11-session");
        return false;
    }
    if (!SphinxModel::installed().isInstalled() || !QFile::exists(kRecording)) {
        state.SkipWithError("pocketsphinx-en-us and pocketsphinx-testdata are not installed");
        return false;
    }
    return true;
}

test::TextWindowProcess& textWindow()
{
    static test::TextWindowProcess window(QStringLiteral(CANTOMELLE_TEXT_WINDOW));
    static const bool started = window.start();
    Q_UNUSED(started);
    return window;
}

// The warm benchmark's one recorder, let go while the application still exists: its
// accessibility thread ends through the event loop.
std::unique_ptr<Desktop> g_warmDesktop;

// The warm recorder's dictionary holds a hundred words, prepared as hints before the runs: a
// dictation's start then takes the hinted search and prepares nothing.
bool withHundredHints(Desktop& desktop)
{
    static const bool prepared = [&desktop] {
        LibraryData library = desktop.recorder.store->data();
        for (int i = 0; i < 100; ++i) {
            const QString written = QStringLiteral("Hintword%1").arg(QChar(u'a' + i / 26)) + QChar(u'a' + i % 26);
            library.words.push_back({ QUuid::createUuid(), written.toLower(), written });
        }
        desktop.recorder.store->setData(library);
        desktop.recorder.decoders->setHints(desktop.recorder.recorder->recognitionHints(100));
        return desktop.recorder.recorder->recognitionHints(100).size() == 100
            && spinEventsUntil([&desktop] { return !desktop.recorder.decoders->isLoading(); }, 30000);
    }();
    return prepared;
}

void BM_HotKeyToStartCueWarm(benchmark::State& state)
{
    const bool hinted = state.range(0) == 1;
    if (!environmentReady(state))
        return;
    auto keys = X11Connection::open();
    // One recorder for all; the decoder loads once the resident memory without it is known.
    static double idleWithoutDecoder = 0;
    if (!g_warmDesktop) {
        g_warmDesktop = std::make_unique<Desktop>(false);
        spinEventsUntil([] { return false; }, 2000);
        idleWithoutDecoder = residentMegabytes();
        g_warmDesktop->recorder.decoders->warmUp();
    }
    Desktop& desktop = *g_warmDesktop;
    if (!desktop.ready() || !keys) {
        state.SkipWithError("the desktop layers or the hot key did not start");
        return;
    }
    test::TextWindowProcess& window = textWindow();
    if (!spinEventsUntil([&] { return !desktop.recorder.decoders->isLoading(); }, 10000)) {
        state.SkipWithError("the decoder did not load");
        return;
    }
    if (hinted && !withHundredHints(desktop)) {
        state.SkipWithError("the hundred hints were not prepared");
        return;
    }
    static const double idleWithDecoder = [] {
        spinEventsUntil([] { return false; }, 2000);
        return residentMegabytes();
    }();
    for (auto _ : state) {
        const auto seconds = dictate(desktop, *keys, window);
        if (!seconds) {
            state.SkipWithError("the dictation did not start or end");
            return;
        }
        state.SetIterationTime(*seconds);
    }
    spinEventsUntil([] { return false; }, 2000);
    state.counters["idleRssMB"] = residentMegabytes();
    state.counters["idleRssWithoutDecoderMB"] = idleWithoutDecoder;
    state.counters["idleRssBeforeDictationsMB"] = idleWithDecoder;
    static int runs = 0;
    if (!hinted && ++runs == kRepetitions)
        state.counters["idleRssAfterHandOverMB"] = afterAHandOver(*desktop.recorder.decoders);
    state.counters["decodersLoaded"] = desktop.recorder.decoders->loads();
    state.counters["decodersAlive"] = desktop.recorder.decoders->decodersAlive();
}

void BM_HotKeyToStartCueCold(benchmark::State& state)
{
    if (!environmentReady(state))
        return;
    auto keys = X11Connection::open();
    test::TextWindowProcess& window = textWindow();
    for (auto _ : state) {
        Desktop desktop(false);
        if (!desktop.ready() || !keys) {
            state.SkipWithError("the desktop layers or the hot key did not start");
            return;
        }
        const auto seconds = dictate(desktop, *keys, window);
        if (!seconds) {
            state.SkipWithError("the dictation did not start or end");
            return;
        }
        state.SetIterationTime(*seconds);
    }
}

double ninetiethPercentile(const std::vector<double>& values)
{
    auto sorted = values;
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::size_t(0.9 * double(sorted.size() - 1) + 0.5)];
}

// The cold runs go first, so that the warm recorder's decoder is not resident while they run.
BENCHMARK(BM_HotKeyToStartCueCold)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->ComputeStatistics("p90", ninetiethPercentile)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// Without hints, then with a hundred (the start cue is to stay within 5 % of the first).
BENCHMARK(BM_HotKeyToStartCueWarm)
    ->ArgName("hints")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->ComputeStatistics("p90", ninetiethPercentile)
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
    cantomelle::g_warmDesktop.reset();
    return 0;
}
