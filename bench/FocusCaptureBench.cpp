// The focused field's capture at Start and its re-check at Stop, into mousepad (GTK 3) and a
// Chromium <textarea>, p50 and p90, each as a ratio to a bare libatspi read of the focused
// element's role and text made beside it in the same run; and Stop to the text confirmed in
// the field for each application that gets it typed, p50 and p90; and from the shortcut's press
// to the microphone capturing, into mousepad and a Firefox <textarea>, p50 and p90, beside the
// press to listening (the destination captured and the engine chosen), where the microphone
// opened before it opened at the shortcut; and the re-check of the field as Stop makes it when
// the shortcut's grab has just taken the focus from it, p50, p90 and the longest, from the
// press to its answer. The recorder runs over the
// real desktop layers with pocketsphinx; each application is started on its own folder under
// openbox. Run it inside a headless session:
//   scripts/x11-session build-bench/bench/bench_focus_capture
#include "DesktopDictation.h"
#include "SpinEventsUntil.h"
#include "SpokenDictation.h"
#include "Timing.h"
#include "app/BareAtspiRead.h"
#include "app/DesktopUser.h"
#include "app/RealApplication.h"
#include "dictation/DesktopRecorder.h"
#include "input/shortcuts/Shortcut.h"
#include "platform/AccessibilityThread.h"
#include "platform/linux/SphinxModel.h"
#include "support/EventLoop.h"
#include "support/WindowManager.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace cantomelle {
namespace {

constexpr int kTimeoutMs = 60000;
constexpr double kSpokenSeconds = 5;
constexpr double kPlaySpeed = 3;

using bench::percentile;
using bench::secondsOf;

// The recorder over the real desktop layers, with a window manager on the display.
struct CaptureDesktop {
    test::DesktopUser user;
    test::WindowManager windowManager;
    bool managed = windowManager.start(kTimeoutMs);
    test::DesktopRecorder recorder;
};

std::unique_ptr<CaptureDesktop> g_desktop;
std::unique_ptr<test::RealApplicationProcess> g_application;
std::string g_applicationName;

CaptureDesktop* captureDesktop(benchmark::State& state)
{
    if (qEnvironmentVariableIsSet("CANTOMELLE_X11_UNAVAILABLE") || qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("needs an X server: run through scripts/x11-session");
        return nullptr;
    }
    if (!SphinxModel::installed().isInstalled() || !test::WindowManager::installed()) {
        state.SkipWithError("pocketsphinx-en-us, pocketsphinx-testdata or openbox is not installed");
        return nullptr;
    }
    if (!g_desktop)
        g_desktop = std::make_unique<CaptureDesktop>();
    if (!g_desktop->managed || g_desktop->recorder.unavailableReason()) {
        state.SkipWithError("openbox or the desktop layers did not start");
        return nullptr;
    }
    return g_desktop.get();
}

// The row's application, started and focused; the previous row's ends first.
test::RealApplicationProcess* focusedApplication(CaptureDesktop& desktop, const std::string& name,
    benchmark::State& state)
{
    if (g_applicationName == name && g_application && g_application->running())
        return g_application.get();
    g_application.reset();
    g_applicationName = name;
    for (const test::RealApplication& row : test::realApplications()) {
        if (row.name != name)
            continue;
        g_application = std::make_unique<test::RealApplicationProcess>(row, desktop.recorder.services.accessibility.get());
        if (g_application->start() && g_application->waitUntilFocused(desktop.user, kTimeoutMs))
            return g_application.get();
    }
    g_application.reset();
    state.SkipWithError((name + " is not installed or its field did not get the focus").c_str());
    return nullptr;
}

// The bare read, on the recorder's own accessibility thread: libatspi keeps to one thread.
std::optional<test::FocusedElementRead> bareRead(CaptureDesktop& desktop, qint64 pid)
{
    auto read = runOnAccessibilityThread(
        *desktop.recorder.services.accessibility, Seconds(10), [pid] { return test::readFocusedElement(pid); });
    return test::waitFor(read).value_or(std::nullopt);
}

void reportAgainstBare(benchmark::State& state, const char* name, const std::vector<double>& seconds,
    const std::vector<double>& bare)
{
    const std::string prefix(name);
    state.counters[prefix + "_p50_ms"] = percentile(seconds, 0.5) * 1e3;
    state.counters[prefix + "_p90_ms"] = percentile(seconds, 0.9) * 1e3;
    state.counters["bare_p50_ms"] = percentile(bare, 0.5) * 1e3;
    state.counters["bare_p90_ms"] = percentile(bare, 0.9) * 1e3;
    state.counters["x_bare_p50"] = percentile(seconds, 0.5) / percentile(bare, 0.5);
    state.counters["x_bare_p90"] = percentile(seconds, 0.9) / percentile(bare, 0.9);
}

std::optional<Target> captureOnce(TargetCapture& capture)
{
    return test::waitFor(capture.captureInsertionTarget(QUuid::createUuid(), true, {}));
}

// Times `measured` (false when it lost the field) and, beside it, the bare read, once per
// iteration; reports both under `name`.
void measureAgainstBare(benchmark::State& state, CaptureDesktop& desktop, test::RealApplicationProcess& application,
    const char* name, const std::function<bool()>& measured)
{
    std::vector<double> times;
    std::vector<double> bare;
    for (auto _ : state) {
        bool held = false;
        const double seconds = secondsOf([&] { held = measured(); });
        std::optional<test::FocusedElementRead> read;
        const double bareSeconds = secondsOf([&] { read = bareRead(desktop, application.windowPid()); });
        if (!held || !read) {
            state.SkipWithError("the program's read or the bare read found no focused field");
            return;
        }
        state.SetIterationTime(seconds);
        times.push_back(seconds);
        bare.push_back(bareSeconds);
    }
    reportAgainstBare(state, name, times, bare);
}

void BM_CaptureAtStart(benchmark::State& state, const std::string& name)
{
    CaptureDesktop* desktop = captureDesktop(state);
    test::RealApplicationProcess* application = desktop ? focusedApplication(*desktop, name, state) : nullptr;
    if (!application)
        return;
    TargetCapture& capture = *desktop->recorder.capture;
    measureAgainstBare(state, *desktop, *application, "capture", [&] { return captureOnce(capture).has_value(); });
}

void BM_RecheckAtStop(benchmark::State& state, const std::string& name)
{
    CaptureDesktop* desktop = captureDesktop(state);
    test::RealApplicationProcess* application = desktop ? focusedApplication(*desktop, name, state) : nullptr;
    if (!application)
        return;
    TargetCapture& capture = *desktop->recorder.capture;
    const std::optional<Target> target = captureOnce(capture);
    if (!target) {
        state.SkipWithError("the capture found no focused field");
        return;
    }
    measureAgainstBare(
        state, *desktop, *application, "recheck", [&] { return test::waitFor(capture.isStillCurrent(*target)); });
}

void BM_StopToText(benchmark::State& state, const std::string& name)
{
    CaptureDesktop* desktop = captureDesktop(state);
    test::RealApplicationProcess* application = desktop ? focusedApplication(*desktop, name, state) : nullptr;
    if (!application)
        return;
    static const auto spoken = bench::spokenDictation(kSpokenSeconds);
    Recorder& recorder = *desktop->recorder.recorder;
    std::vector<double> delays;
    std::vector<double> pastes;
    for (auto _ : state) {
        if (!bench::startDictation(recorder, state))
            return;
        bench::playSpoken(desktop->recorder.microphone(), spoken, kPlaySpeed);
        QElapsedTimer timer;
        timer.start();
        recorder.toggle();
        const bool ended = bench::spinEventsUntil([&] { return !recorder.busy(); }, kTimeoutMs);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const auto receipt = desktop->recorder.defaults.dictionary(DeliveryReceipt::lastReceiptKey).value;
        if (!ended || recorder.deliveryOutcome() != InsertionOutcome::confirmed || !receipt) {
            const std::string why = "dictation " + std::to_string(delays.size() + 1)
                + " was not typed and confirmed in the field: "
                + (receipt ? receipt->dump() : std::string(ended ? "no receipt" : "it did not end"))
                + "; the field reads: " + application->fieldText().value_or(QStringLiteral("(unreadable)")).toStdString();
            state.SkipWithError(why.c_str());
            return;
        }
        state.SetIterationTime(seconds);
        delays.push_back(seconds);
        pastes.push_back(bench::receiptPhase(*receipt, "stopToPaste"));
    }
    state.counters["stop_to_text_p50_ms"] = percentile(delays, 0.5) * 1e3;
    state.counters["stop_to_text_p90_ms"] = percentile(delays, 0.9) * 1e3;
    state.counters["stop_to_paste_p50_ms"] = percentile(pastes, 0.5);
}

// The program's shortcut grabbed as the program grabs it, with `handler` on its press, while
// it lives; `grabbed` is false, with the state skipped, when the grab was refused.
class GrabbedShortcut {
public:
    GrabbedShortcut(GlobalHotKeys& hotKeys, std::function<void()> handler, benchmark::State& state) : m_hotKeys(hotKeys)
    {
        const Shortcut shortcut = Shortcut::defaultShortcut();
        m_hotKeys.installHandler([handler = std::move(handler)](HotKeyID) { handler(); });
        auto registering = m_hotKeys.registerHotKey(shortcut.keyCode, shortcut.modifiers, HotKeyID { 1, 1 });
        HotKeyRegistration grab = test::waitFor(registering);
        if (grab)
            m_grab = *grab;
        else
            state.SkipWithError("the shortcut could not be grabbed");
    }
    ~GrabbedShortcut()
    {
        if (m_grab)
            m_hotKeys.unregisterHotKey(*m_grab);
        m_hotKeys.removeHandler();
    }
    GrabbedShortcut(const GrabbedShortcut&) = delete;
    GrabbedShortcut& operator=(const GrabbedShortcut&) = delete;

    bool grabbed() const { return m_grab.has_value(); }

private:
    GlobalHotKeys& m_hotKeys;
    std::optional<HotKeyReference> m_grab;
};

// The press of Ctrl+Alt+D through XTest, grabbed as the program grabs its shortcut, so that the
// application loses its focus to the grab as it does for a person; each dictation is cancelled
// once it listens.
void BM_ShortcutToMicrophone(benchmark::State& state, const std::string& name)
{
    CaptureDesktop* desktop = captureDesktop(state);
    test::RealApplicationProcess* application = desktop ? focusedApplication(*desktop, name, state) : nullptr;
    if (!application)
        return;
    Recorder& recorder = *desktop->recorder.recorder;
    const GrabbedShortcut shortcut(*desktop->recorder.services.hotKeys, [&] { recorder.toggle(); }, state);
    if (!shortcut.grabbed())
        return;
    std::vector<double> opened;
    std::vector<double> listening;
    for (auto _ : state) {
        if (!application->waitUntilFocused(desktop->user, kTimeoutMs)) {
            state.SkipWithError("the field did not get the focus back");
            break;
        }
        QElapsedTimer timer;
        timer.start();
        desktop->user.pressControlAltD();
        const bool open = bench::spinEventsUntil(
            [&] { return recorder.microphone().capturesHeld() || recorder.recording(); }, kTimeoutMs);
        const double openSeconds = double(timer.nsecsElapsed()) / 1e9;
        const bool listened
            = bench::spinEventsUntil([&] { return recorder.recording() || !recorder.busy(); }, kTimeoutMs)
            && recorder.recording();
        const double listeningSeconds = double(timer.nsecsElapsed()) / 1e9;
        recorder.cancel(QStringLiteral("Cancelled"));
        if (!open || !listened) {
            state.SkipWithError(("the dictation did not listen: " + recorder.state().toStdString()).c_str());
            break;
        }
        state.SetIterationTime(openSeconds);
        opened.push_back(openSeconds);
        listening.push_back(listeningSeconds);
    }
    if (opened.empty())
        return;
    state.counters["shortcut_to_microphone_p50_ms"] = percentile(opened, 0.5) * 1e3;
    state.counters["shortcut_to_microphone_p90_ms"] = percentile(opened, 0.9) * 1e3;
    state.counters["shortcut_to_listening_p50_ms"] = percentile(listening, 0.5) * 1e3;
    state.counters["shortcut_to_listening_p90_ms"] = percentile(listening, 0.9) * 1e3;
}

// The shortcut grabbed as the program grabs it: at its press the field's window loses the focus
// to the grab, as at a person's Stop, and the re-check starts then, as Stop's does.
void BM_RecheckAfterShortcut(benchmark::State& state, const std::string& name)
{
    CaptureDesktop* desktop = captureDesktop(state);
    test::RealApplicationProcess* application = desktop ? focusedApplication(*desktop, name, state) : nullptr;
    if (!application)
        return;
    TargetCapture& capture = *desktop->recorder.capture;
    bool pressed = false;
    const GrabbedShortcut shortcut(*desktop->recorder.services.hotKeys, [&] { pressed = true; }, state);
    if (!shortcut.grabbed())
        return;
    std::vector<double> answered;
    int captured = 0;
    for (auto _ : state) {
        if (!application->waitUntilFocused(desktop->user, kTimeoutMs)) {
            state.SkipWithError("the field did not get the focus back");
            break;
        }
        pressed = false;
        QElapsedTimer timer;
        timer.start();
        desktop->user.pressControlAltD();
        if (!bench::spinEventsUntil([&] { return pressed; }, kTimeoutMs)) {
            state.SkipWithError("the shortcut's press did not come");
            break;
        }
        if (captureOnce(capture))
            ++captured;
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        answered.push_back(seconds);
    }
    if (answered.empty())
        return;
    state.counters["recheck_after_shortcut_p50_ms"] = percentile(answered, 0.5) * 1e3;
    state.counters["recheck_after_shortcut_p90_ms"] = percentile(answered, 0.9) * 1e3;
    state.counters["recheck_after_shortcut_max_ms"] = *std::max_element(answered.begin(), answered.end()) * 1e3;
    state.counters["captured"] = captured;
}

void registerBenchmarks()
{
    for (const char* name : { "mousepad_gtk3", "firefox_esr_textarea" }) {
        benchmark::RegisterBenchmark((std::string("BM_ShortcutToMicrophone/") + name).c_str(),
            BM_ShortcutToMicrophone, std::string(name))
            ->Iterations(20)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_RecheckAfterShortcut/") + name).c_str(),
            BM_RecheckAfterShortcut, std::string(name))
            ->Iterations(20)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    for (const char* name : { "mousepad_gtk3", "chromium_textarea" }) {
        benchmark::RegisterBenchmark((std::string("BM_CaptureAtStart/") + name).c_str(), BM_CaptureAtStart,
            std::string(name))
            ->Iterations(30)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_RecheckAtStop/") + name).c_str(), BM_RecheckAtStop,
            std::string(name))
            ->Iterations(30)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    for (const test::RealApplication& row : test::realApplications()) {
        if (row.delivery != test::Delivery::typed)
            continue;
        benchmark::RegisterBenchmark(("BM_StopToText/" + row.name).c_str(), BM_StopToText, row.name)
            ->Iterations(8)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace
} // namespace cantomelle

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    cantomelle::registerBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The application and the recorder go while the event loop still exists.
    cantomelle::g_application.reset();
    cantomelle::g_desktop.reset();
    return 0;
}
