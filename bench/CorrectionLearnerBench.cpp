// The correction learner's work. One tick of a watch (the field read through AT-SPI on the
// accessibility thread and the alignment of what it holds) for fields of 1k, 8k and 32k units, as a share
// of the 0.4 s between reads; run it inside a headless session:
//   scripts/x11-session build/bench/bench_correction_learner
// and the worst alignment: two 200-word spans, eight changed stretches, the split budget spent.
#include "personalize/CorrectionAlignment.h"
#include "personalize/LiveCorrectionBoxAccess.h"
#include "platform/AccessibilityThread.h"
#include "platform/linux/LinuxInputServices.h"
#include "RunTask.h"
#include "support/TextWindowProcess.h"
#include "WidgetBenchMain.h"

#include <QClipboard>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace cantomelle {
namespace {

using bench::run;

constexpr double kInterval = 0.4;

// The focused element of the test window's process, read where accessibility calls run.
ElementRef focusedField(AccessibilityClient& accessibility, qint64 pid)
{
    const auto read = [&accessibility, pid] {
        const ElementRef application = accessibility.applicationElement(pid);
        return application ? application->attribute(AccessibilityAttribute::focusedElement).element() : nullptr;
    };
    return run(runOnAccessibilityThread(accessibility, Seconds(1), read)).value_or(nullptr);
}

void BM_WatchTick(benchmark::State& state)
{
    if (qEnvironmentVariableIsSet("CANTOMELLE_X11_UNAVAILABLE") || qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("needs an X server: run through scripts/x11-session");
        return;
    }
    LinuxInputServices services =
        LinuxInputServices::make(LinuxSession::probe(), QGuiApplication::clipboard(), ApplicationIdentifierResolver());
    test::TextWindowProcess window(QStringLiteral(CANTOMELLE_TEXT_WINDOW));
    const qint64 units = state.range(0);
    if (!window.start() || !window.command("focus text", "focused text")
        || !window.command("fill " + QByteArray::number(units), "set")) {
        state.SkipWithError("the test window did not start");
        return;
    }
    const ElementRef field = focusedField(*services.accessibility, window.pid());
    const auto first = run(readLiveCorrectionSnapshot(
        *services.accessibility, *services.workspace, *services.secureInput, window.pid(), field, CancelToken()));
    if (!first) {
        state.SkipWithError("the field was not read");
        return;
    }
    // The dictation was the field's last stretch; the user fixed one word of it.
    const qsizetype split = std::max<qsizetype>(0, first->value.lastIndexOf(u' ', first->value.size() - 200));
    const CorrectionWindow dictated { first->value.left(split), first->value.mid(split).replace(QStringLiteral("words"), QStringLiteral("wordz")),
        QString(), false };
    QElapsedTimer timer;
    qint64 nanoseconds = 0;
    for (auto _ : state) {
        timer.start();
        const auto snapshot = run(readLiveCorrectionSnapshot(
            *services.accessibility, *services.workspace, *services.secureInput, window.pid(), field, CancelToken()));
        if (snapshot)
            benchmark::DoNotOptimize(
                diffCorrections(snapshot->value, snapshot->selection, kCorrectionSplitBudget, dictated));
        nanoseconds += timer.nsecsElapsed();
    }
    state.counters["share_of_interval"]
        = double(nanoseconds) / 1e9 / (kInterval * double(state.iterations()));
}

BENCHMARK(BM_WatchTick)->Arg(1024)->Arg(8192)->Arg(32768)->UseRealTime()->Unit(benchmark::kMillisecond);

// Words of letters only, all different.
QString filler(int index)
{
    QString word = QStringLiteral("w");
    for (int i = 0; i < 3; ++i, index /= 26)
        word += QChar(u'a' + index % 26);
    return word;
}

void BM_WorstAlignment(benchmark::State& state)
{
    // Eight stretches of four corrected words from six dictated ones, among unchanged words,
    // so that every stretch can be split many ways.
    QStringList dictated;
    QStringList present;
    for (int hunk = 0; hunk < 8; ++hunk) {
        for (int i = 0; i < 6; ++i)
            dictated << QStringLiteral("their");
        for (int i = 0; i < 4; ++i)
            present << QStringLiteral("there");
        for (int i = 0; i < 19; ++i) {
            dictated << filler(hunk * 19 + i);
            present << filler(hunk * 19 + i);
        }
    }
    const CorrectionWindow window { QString(), dictated.join(u' '), QString(), false };
    const QString text = present.join(u' ');
    QElapsedTimer timer;
    qint64 nanoseconds = 0;
    for (auto _ : state) {
        timer.start();
        benchmark::DoNotOptimize(diffCorrections(text, { text.size(), 0 }, kCorrectionSplitBudget, window));
        nanoseconds += timer.nsecsElapsed();
    }
    state.counters["share_of_interval"] = double(nanoseconds) / 1e9 / (kInterval * double(state.iterations()));
}

BENCHMARK(BM_WorstAlignment)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace cantomelle

int main(int argc, char** argv)
{
    return cantomelle::bench::runApplicationBenchmarks(argc, argv);
}
