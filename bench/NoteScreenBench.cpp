// What one tick of the live note's status line costs: the two source rows read again from the
// driver and the waveform given the meter's levels, laid out as on the Notes page and painted
// into a raster image. The line ticks 20 times a second while a note is live, so the figure
// that matters is "core_share": one tick's time as a share of its 0.05 s.
#include "notecapture/NoteSession.h"
#include "notecapture/views/NoteLiveWaveform.h"
#include "notecapture/views/NoteSourceLevels.h"
#include "support/EventLoop.h"
#include "support/notecapture/FakeNoteCaptureDriver.h"

#include "WidgetBenchMain.h"

#include <QImage>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace cantomelle;

namespace {

constexpr double kTickSeconds = 0.05;
constexpr int kPageWidth = 952;

void BM_NoteStatusLineTick(benchmark::State& state)
{
    QTemporaryDir folder;
    test::FakeNoteCaptureDrivers drivers;
    NoteSession session(NoteSessionServices{
        .drafts = NoteDraftStore(folder.filePath(QStringLiteral("mac-library.json.recorded-note"))),
        .saveNote = {},
        .canStart = [] { return true; },
        .factory = drivers.live(),
        .importFactory = {},
    });
    session.start(NoteCaptureMode::bothSides);
    test::runUntilIdle();
    drivers.last().finishStart();
    test::runUntilIdle();
    int tick = 0;
    drivers.last().readings = [&tick](NoteSource source) {
        const float level = float(0.5 + 0.5 * std::sin(tick * 0.3 + (source == NoteSource::microphone ? 0 : 1)));
        return NoteSourceReading{source == NoteSource::microphone ? QStringLiteral("USB Microphone")
                                                                  : QStringLiteral("Firefox"),
                                 level, true};
    };

    QWidget line;
    auto* stack = new QVBoxLayout(&line);
    stack->setContentsMargins(0, 0, 0, 0);
    const auto still = [] { return false; };
    auto* levels = new NoteSourceLevels(session, still);
    auto* waveform = new NoteLiveWaveform(session, still);
    stack->addWidget(levels);
    stack->addWidget(waveform);
    // As on the page: the layout measures and render() paints shown widgets alone.
    levels->show();
    waveform->show();
    line.setFixedWidth(kPageWidth);
    line.ensurePolished();
    stack->activate();
    line.resize(kPageWidth, stack->sizeHint().height());

    QImage image(line.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        levels->refresh();
        waveform->refresh();
        image.fill(Qt::black);
        line.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
        ++tick;
    }
    state.counters["core_share"]
        = benchmark::Counter(kTickSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["width"] = line.width();
    state.counters["height"] = line.height();

    session.cancel();
    drivers.releaseAll();
    test::runUntilIdle();
}
BENCHMARK(BM_NoteStatusLineTick)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return cantomelle::bench::runWidgetBenchmarks(argc, argv);
}
