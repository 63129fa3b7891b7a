// The program's launch, from exec to its one "Launch ready" line (window shown, hot key
// grabbed, tray item registered), with 0, 10,000 and 100,000 dictations in the history, each
// also as a ratio to a fresh process that only builds the library store over the same file;
// its resident memory 5 s after ready, with the warm decoder's share apart; and the delay
// from the shortcut press to the start cue on the speakers. Run it through scripts/x11-session.
// `bench_launch --write-sample-home FOLDER 100000` writes the same library into a home of yours.
#include "SampleLibrary.h"
#include "Timing.h"
#include "app/AppProcess.h"
#include "app/DesktopUser.h"
#include "app/SpeakersAndMicrophone.h"
#include "platform/linux/HunspellSpellChecker.h"
#include "platform/linux/WarmSphinxDecoder.h"
#include "platform/x11/X11Session.h"
#include "runtime/NotificationCenter.h"
#include "runtime/UserDefaults.h"
#include "store/LibraryStore.h"
#include "support/EventLoop.h"
#include "support/FakeStatusNotifierWatcher.h"
#include "support/TextWindowProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace cantomelle::test {
namespace {

const QString kStoreOnly = QStringLiteral("--build-library-store-only");
const QString kDecoderOnly = QStringLiteral("--load-warm-decoder-only");
const QString kWriteSampleHome = QStringLiteral("--write-sample-home");
constexpr int kTimeoutMs = 60000;

using bench::median;
using bench::writeSampleLibrary;

std::optional<double> residentMegabytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return std::nullopt;
}

// What the speech engine's warm decoder adds to a process: its resident memory before and
// after the decoder the program keeps loaded, on standard error.
int loadWarmDecoderOnly()
{
    const auto before = residentMegabytes(QCoreApplication::applicationPid());
    WarmSphinxDecoder decoders(SphinxModel::installed());
    decoders.warmUp();
    while (decoders.isLoading())
        QThread::msleep(10);
    const auto after = residentMegabytes(QCoreApplication::applicationPid());
    if (!before || !after || decoders.loads() != 1)
        return 1;
    std::fprintf(stderr, "decoder_MB=%.1f\n", *after - *before);
    return 0;
}

std::optional<double> warmDecoderMegabytes()
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), { kDecoderOnly });
    if (!process.waitForFinished(kTimeoutMs) || process.exitCode() != 0)
        return std::nullopt;
    const QByteArray line = process.readAllStandardError().trimmed();
    if (!line.startsWith("decoder_MB="))
        return std::nullopt;
    return line.mid(11).toDouble();
}

// The stand-in for the program: builds the store over the file the way the program does,
// says so on standard error once it has read the library, and ends.
int buildLibraryStoreOnly(const QString& libraryFile)
{
    NotificationCenter notifications;
    HunspellSpellChecker checker;
    UserDefaults defaults(UserDefaults::standardFilePath());
    LibraryStore store(libraryFile, notifications, checker, defaults);
    test::waitFor(store.whenLoaded());
    std::fprintf(stderr, "info|Launch ready history=%zu\n", store.data().history.size());
    return 0;
}

// Writes the benchmark's library into a home of the caller's, for the program started by hand
// over it (HOME and XDG_DATA_HOME pointed there).
int writeSampleHome(const QString& home, const QString& count)
{
    bool number = false;
    const int dictations = count.toInt(&number);
    if (!number || dictations < 0 || !QFileInfo(home).isDir()) {
        std::fprintf(stderr, "usage: bench_launch --write-sample-home FOLDER DICTATIONS\n");
        return 2;
    }
    writeSampleLibrary(home + QStringLiteral("/.local/share/Cantomelle/mac-library.json"), home, dictations);
    QFile::remove(home + QStringLiteral("/defaults.json"));
    return 0;
}

// One home per history size, its library written once and reused by every launch.
AppHome& homeWith(int dictations)
{
    static std::map<int, std::unique_ptr<AppHome>> homes;
    auto& slot = homes[dictations];
    if (!slot) {
        slot = std::make_unique<AppHome>();
        writeSampleLibrary(slot->libraryFile(), slot->home(), dictations);
    }
    return *slot;
}

SpeakersAndMicrophone* sound()
{
    static const std::unique_ptr<SpeakersAndMicrophone> audio = SpeakersAndMicrophone::start();
    return audio.get();
}

FakeStatusNotifierWatcher& trayHost()
{
    static FakeStatusNotifierWatcher watcher;
    static const bool started = watcher.start();
    Q_UNUSED(started);
    return watcher;
}

// Seconds from exec to the ready line; nothing when it did not come.
std::optional<double> launchSeconds(AppHome& home, const QStringList& arguments, bool keepRunning = false,
    std::unique_ptr<AppProcess>* running = nullptr)
{
    auto app = std::make_unique<AppProcess>(home, arguments);
    QElapsedTimer timer;
    timer.start();
    if (!app->start() || !app->waitUntilReady(kTimeoutMs))
        return std::nullopt;
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (keepRunning && running) {
        *running = std::move(app);
        return seconds;
    }
    app->terminate();
    app->waitForExit(kTimeoutMs);
    return seconds;
}

std::optional<double> storeOnlySeconds(AppHome& home, int dictations)
{
    // The bench itself, on the same home, in place of the program.
    QProcess process;
    process.setProgram(QCoreApplication::applicationFilePath());
    process.setArguments({ kStoreOnly, home.libraryFile() });
    process.setProcessEnvironment(home.environment());
    process.setReadChannel(QProcess::StandardError);
    QElapsedTimer timer;
    timer.start();
    process.start();
    QByteArray error;
    while (!error.contains("Launch ready") && process.waitForReadyRead(kTimeoutMs))
        error += process.readAllStandardError();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    process.waitForFinished(kTimeoutMs);
    // A store that read less than the whole history would make the ratio meaningless.
    if (!error.contains("Launch ready history=" + QByteArray::number(dictations) + '\n'))
        return std::nullopt;
    return seconds;
}

void BM_LaunchToReady(benchmark::State& state)
{
    if (!sound()) {
        state.SkipWithError("PulseAudio is not installed");
        return;
    }
    const int dictations = int(state.range(0));
    AppHome& home = homeWith(dictations);
    home.setSoundServer(sound()->serverAddress());
    trayHost();
    std::vector<double> launches;
    std::vector<double> stores;
    std::vector<double> ratios;
    for (auto _ : state) {
        const auto launch = launchSeconds(home, {});
        const auto store = storeOnlySeconds(home, dictations);
        if (!launch || !store) {
            state.SkipWithError("the program or the store-only process did not get ready");
            return;
        }
        state.SetIterationTime(*launch);
        launches.push_back(*launch);
        stores.push_back(*store);
        ratios.push_back(*launch / *store);
    }
    state.counters["median_ms"] = median(launches) * 1e3;
    state.counters["store_only_ms"] = median(stores) * 1e3;
    state.counters["x_store_only"] = median(ratios);
}

void BM_IdleResidentMemory(benchmark::State& state)
{
    if (!sound()) {
        state.SkipWithError("PulseAudio is not installed");
        return;
    }
    AppHome& home = homeWith(int(state.range(0)));
    home.setSoundServer(sound()->serverAddress());
    trayHost();
    for (auto _ : state) {
        std::unique_ptr<AppProcess> app;
        if (!launchSeconds(home, {}, true, &app)) {
            state.SkipWithError("the program did not get ready");
            return;
        }
        // Idle means idle for a while: the memory is read 5 s after ready.
        processEventsUntil([] { return false; }, 5000);
        const auto megabytes = residentMegabytes(app->pid());
        app->terminate();
        app->waitForExit(kTimeoutMs);
        if (!megabytes) {
            state.SkipWithError("the program's memory could not be read");
            return;
        }
        const auto decoder = warmDecoderMegabytes();
        if (!decoder) {
            state.SkipWithError("the warm decoder could not be loaded on its own");
            return;
        }
        state.SetIterationTime(1);
        state.counters["rss_MB"] = *megabytes;
        state.counters["warm_decoder_MB"] = *decoder;
        state.counters["rss_besides_decoder_MB"] = *megabytes - *decoder;
    }
}

void BM_ShortcutToStartCue(benchmark::State& state)
{
    SpeakersAndMicrophone* audio = sound();
    DesktopUser user;
    if (!audio || !user.isValid()) {
        state.SkipWithError("PulseAudio or the display is not there");
        return;
    }
    AppHome home;
    home.setSoundServer(audio->serverAddress());
    // The setup window would stay in front of the test window.
    home.putOffSetup();
    trayHost();
    std::unique_ptr<AppProcess> app;
    TextWindowProcess window(QStringLiteral(CANTOMELLE_TEXT_WINDOW));
    SpeakerListener listener(*audio);
    if (!launchSeconds(home, {}, true, &app) || !window.start() || !listener.start()
        || !processEventsUntil([&] { return user.frontmostPid() == window.pid(); }, kTimeoutMs)) {
        state.SkipWithError("the program, the test window or the listener did not start");
        return;
    }
    std::vector<double> delays;
    for (auto _ : state) {
        const int before = listener.soundsHeard();
        QElapsedTimer timer;
        timer.start();
        user.pressControlAltD();
        if (!processEventsUntil([&] { return listener.soundsHeard() > before; }, kTimeoutMs)) {
            state.SkipWithError("no start cue was heard");
            return;
        }
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        delays.push_back(seconds);
        // Stop the (silent) dictation and let it finish before the next press.
        processEventsUntil([] { return false; }, 1000);
        const int started = listener.soundsHeard();
        user.pressControlAltD();
        processEventsUntil([&] { return listener.soundsHeard() > started; }, kTimeoutMs);
        processEventsUntil([] { return false; }, 1500);
    }
    state.counters["median_ms"] = median(delays) * 1e3;
    app->terminate();
    app->waitForExit(kTimeoutMs);
}

BENCHMARK(BM_LaunchToReady)
    ->Arg(0)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleResidentMemory)
    ->Arg(0)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShortcutToStartCue)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace cantomelle::test

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments.at(1) == cantomelle::test::kStoreOnly)
        return cantomelle::test::buildLibraryStoreOnly(arguments.at(2));
    if (arguments.size() == 4 && arguments.at(1) == cantomelle::test::kWriteSampleHome)
        return cantomelle::test::writeSampleHome(arguments.at(2), arguments.at(3));
    if (arguments.size() == 2 && arguments.at(1) == cantomelle::test::kDecoderOnly)
        return cantomelle::test::loadWarmDecoderOnly();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
