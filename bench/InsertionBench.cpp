// Target capture plus insertion into the test window, from the call to the text read back
// through AT-SPI. Run inside a headless session:
//   scripts/x11-session build-bench/bench/bench_insertion
#include "input/insertion/InsertionPlatform.h"
#include "input/insertion/PendingClipboardRestore.h"
#include "input/insertion/StyleRuleCatalog.h"
#include "input/insertion/TargetCapture.h"
#include "input/insertion/TextInsertion.h"
#include "input/shortcuts/InputDiagnostics.h"
#include "platform/linux/LinuxInputServices.h"
#include "RunTask.h"
#include "support/TextWindowProcess.h"
#include "WidgetBenchMain.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <benchmark/benchmark.h>

namespace cantomelle {
namespace {

using bench::run;

// Times one dictation insertion end to end: capturing the focused field of a separate test window,
// then inserting a fixed text there. The style catalog here knows no rule and no browser, so no
// lookup yields a style. Each iteration resets the window's text and registers a fresh capture id
// while the timer is paused, then captures and inserts with it running. With the timer paused
// again, the field is read back, and a mismatch fails the run.
class NoStyleRules final : public StyleRuleCatalog {
public:
    std::optional<StyleRule> ruleForID(const QString&) const override { return std::nullopt; }
    std::optional<StyleRule> ruleForBundleID(const std::optional<QString>&) const override { return std::nullopt; }
    std::optional<StyleRule> ruleForHost(const std::optional<QString>&) const override { return std::nullopt; }
    bool isBrowser(const QString&) const override { return false; }
};

// Retries the capture until it yields a target or 3 seconds have passed. The limit is checked only
// between attempts, so a slow last attempt can run past it; an empty result means none succeeded.
std::optional<Target> captureSoon(TargetCapture& capture, const QUuid& id)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 3000) {
        if (auto target = run(capture.captureInsertionTarget(id, true, {})))
            return target;
        // Handles pending events for up to 10 ms between attempts.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return std::nullopt;
}

void BM_CaptureAndInsert(benchmark::State& state)
{
    if (qEnvironmentVariableIsSet("CANTOMELLE_X11_UNAVAILABLE") || qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("needs an X server: run through scripts/x11-session");
        return;
    }
    LinuxInputServices services =
        LinuxInputServices::make(LinuxSession::probe(), QGuiApplication::clipboard(), ApplicationIdentifierResolver());
    NoStyleRules rules;
    InputDiagnostics diagnostics(false);
    InsertionPlatform platform{*services.accessibility, *services.workspace, *services.secureInput,
                               *services.clipboard, *services.keyboard, rules, diagnostics};
    TargetCapture capture(platform);
    PendingClipboardRestore restore;
    TextInsertion insertion(capture, restore);
    test::TextWindowProcess window(QStringLiteral(CANTOMELLE_TEXT_WINDOW));
    if (!window.start()) {
        state.SkipWithError("the test window did not start");
        return;
    }
    const QString dictated = QStringLiteral("Dictated text with ümlauts and an emoji 😀.");
    for (auto _ : state) {
        state.PauseTiming();
        window.command("set Start: ", "set");
        const QUuid id = QUuid::createUuid();
        restore.setCurrentCapture(id);
        state.ResumeTiming();

        const std::optional<Target> target = captureSoon(capture, id);
        // Without a target nothing is inserted and the outcome is notAttempted, so the check below
        // stops at its first condition and never dereferences the empty target.
        const InsertionOutcome outcome =
            target ? run(insertion.insertTextIntoTarget(dictated, *target, {})).outcome : InsertionOutcome::notAttempted;

        state.PauseTiming();
        if (outcome != InsertionOutcome::confirmed
            || run(capture.fieldText(target->element)) != QStringLiteral("Start: ") + dictated)
            state.SkipWithError("the text was not read back");
        state.ResumeTiming();
    }
}

// One iteration per repetition makes each of the 50 insertions its own sample for the aggregates.
// Real time is used because CPU time would leave out the waits on the window's process.
BENCHMARK(BM_CaptureAndInsert)
    ->Iterations(1)
    ->Repetitions(50)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace cantomelle

int main(int argc, char** argv)
{
    return cantomelle::bench::runApplicationBenchmarks(argc, argv);
}
