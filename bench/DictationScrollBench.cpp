// The program's Dictation page over 1,000 and 100,000 dictations, opened from the sidebar and
// scrolled as a person scrolls it: the mouse wheel a notch at a time, then clicks in the
// scroll bar's trough, a page each. Each step is timed from the input to the second answer of
// the program's main thread to a ping (the first after the step was handled, the second after
// what it scheduled, the painting, ran). Also the longest ping in the seconds after ready,
// while the library fills the pages, and from the click on "Dictation" to its page shown.
// With CANTOMELLE_SCREENSHOTS naming a folder, pictures of the window before and after each
// scroll go there. Run it through scripts/x11-session.
#include "CoreBenchMain.h"
#include "SampleLibrary.h"
#include "Timing.h"
#include "WindowWatch.h"
#include "app/AppProcess.h"
#include "app/DesktopUser.h"
#include "app/ScreenReader.h"
#include "support/EventLoop.h"
#include "support/FakeStatusNotifierWatcher.h"

#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace cantomelle::bench {
namespace {

constexpr int kTimeoutMs = 60000;
constexpr int kWheelNotches = 40;
constexpr int kPages = 12;
constexpr int kSettleMs = 3000;
// Where the list's scroll bar runs, in from the window's right edge.
constexpr int kScrollBarInset = 27;

test::FakeStatusNotifierWatcher& trayHost()
{
    static test::FakeStatusNotifierWatcher watcher;
    static const bool started = watcher.start();
    Q_UNUSED(started);
    return watcher;
}

void saveShot(const QImage& image, int dictations, const char* moment)
{
    const QString folder = qEnvironmentVariable("CANTOMELLE_SCREENSHOTS");
    if (folder.isEmpty() || image.isNull())
        return;
    QDir().mkpath(folder);
    image.save(QStringLiteral("%1/dictation-page-%2-%3.png").arg(folder).arg(dictations).arg(QLatin1String(moment)));
}

// Milliseconds from before `step` to the main thread's second answer; nothing when it did not answer.
std::optional<double> stepMs(WindowWatch& watch, xcb_window_t window, const std::function<void()>& step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    if (!watch.pingMs(window, kTimeoutMs) || !watch.pingMs(window, kTimeoutMs))
        return std::nullopt;
    return double(timer.nsecsElapsed()) / 1e6;
}

// Each of `count` steps timed as `stepMs` times one; nothing when the program stopped answering.
std::optional<std::vector<double>> stepsMs(
    WindowWatch& watch, xcb_window_t window, int count, const std::function<void()>& step)
{
    std::vector<double> steps;
    for (int i = 0; i < count; ++i) {
        const auto ms = stepMs(watch, window, step);
        if (!ms)
            return std::nullopt;
        steps.push_back(*ms);
    }
    return steps;
}

// The longest ping over `periodMs` of pings one after another.
std::optional<double> longestPingMs(WindowWatch& watch, xcb_window_t window, int periodMs)
{
    QElapsedTimer timer;
    timer.start();
    double longest = 0;
    while (timer.elapsed() < periodMs) {
        const auto ping = watch.pingMs(window, kTimeoutMs);
        if (!ping)
            return std::nullopt;
        longest = std::max(longest, *ping);
    }
    return longest;
}

void BM_DictationPageScroll(benchmark::State& state)
{
    const int dictations = int(state.range(0));
    test::DesktopUser user;
    WindowWatch watch;
    if (!user.isValid() || !watch.isValid()) {
        state.SkipWithError("no X display");
        return;
    }
    test::AppHome home;
    writeSampleLibrary(home.libraryFile(), home.home(), dictations);
    home.putOffSetup();
    trayHost();
    for (auto _ : state) {
        test::AppProcess app(home);
        QElapsedTimer launch;
        launch.start();
        if (!app.start() || !app.waitUntilReady(kTimeoutMs)) {
            state.SkipWithError("the program did not get ready");
            return;
        }
        state.counters["ready_ms"] = double(launch.nsecsElapsed()) / 1e6;
        std::optional<xcb_window_t> window;
        test::processEventsUntil([&] { return (window = user.largestWindowOf(app.pid())).has_value(); }, kTimeoutMs);
        const auto settle = window ? longestPingMs(watch, *window, kSettleMs) : std::nullopt;
        const auto frame = window ? watch.frame(*window) : std::nullopt;
        if (!settle || !frame) {
            state.SkipWithError("the program's window did not show or answer");
            return;
        }
        state.counters["after_ready_longest_ping_ms"] = *settle;

        // Found while the setup page shows: over the long list the reader's walk of the
        // accessible tree takes more than a minute.
        const std::optional<QPoint> row
            = test::ScreenReader(app.pid()).centreOf(QStringLiteral("Dictation"), ATSPI_ROLE_CHECK_BOX);
        if (!row) {
            state.SkipWithError("the sidebar shows no Dictation row");
            return;
        }
        const QImage setup = watch.picture(*frame);
        const auto open = stepMs(watch, *window, [&] { user.click(row->x(), row->y()); });
        const QImage before = watch.picture(*frame);
        if (!open || before == setup) {
            state.SkipWithError("the Dictation page did not show");
            return;
        }
        state.counters["open_page_ms"] = *open;
        saveShot(before, dictations, "before");

        // Over the list, which fills the page right of the sidebar.
        const QPoint list(frame->x() + frame->width() * 3 / 5, frame->y() + frame->height() * 3 / 5);
        const auto wheel = stepsMs(watch, *window, kWheelNotches, [&] { user.scrollDown(list.x(), list.y(), 1); });
        const QImage wheeled = watch.picture(*frame);
        saveShot(wheeled, dictations, "after-wheel");

        // The list's scroll bar, its trough below the handle, which a long list keeps small.
        const QPoint trough(frame->right() - kScrollBarInset, list.y());
        const auto pages = stepsMs(watch, *window, kPages, [&] { user.click(trough.x(), trough.y()); });
        const QImage paged = watch.picture(*frame);
        saveShot(paged, dictations, "after-pages");
        if (!wheel || !pages) {
            state.SkipWithError("the program stopped answering while scrolled");
            return;
        }
        if (wheeled == before || paged == wheeled) {
            state.SkipWithError("the wheel or the scroll bar did not move the list");
            return;
        }
        const double wheelMax = *std::max_element(wheel->begin(), wheel->end());
        state.SetIterationTime(wheelMax / 1e3);
        state.counters["wheel_median_ms"] = median(*wheel);
        state.counters["wheel_max_ms"] = wheelMax;
        state.counters["page_median_ms"] = median(*pages);
        state.counters["page_max_ms"] = *std::max_element(pages->begin(), pages->end());
        app.terminate();
        app.waitForExit(kTimeoutMs);
    }
}

BENCHMARK(BM_DictationPageScroll)->Arg(1000)->Arg(100000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace cantomelle::bench

int main(int argc, char** argv)
{
    return cantomelle::bench::runCoreBenchmarks(argc, argv);
}
