// What one frame of the recording capsule costs: the dark capsule with its pulsing blue
// border, the cancel and finish buttons and the 24-bar waveform, laid out as while
// recording at the bottom edge and painted into a raster image of the capsule window's
// size. The capsule redraws every 0.05 s while recording, so the figure that matters is
// "frame_share": one frame's time as a share of that interval.
#include "recordingpanel/PanelControls.h"
#include "recordingpanel/PanelGeometry.h"
#include "recordingpanel/RecordingPanelView.h"
#include "recordingpanel/RecordingWaveformWidget.h"

#include "WidgetBenchMain.h"

#include <QBoxLayout>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace cantomelle;

namespace {

constexpr double kFrameInterval = RecordingPanelView::frameIntervalMs / 1000.0;

void BM_RecordingCapsuleFrame(benchmark::State& state)
{
    PanelSizeInputs inputs;
    inputs.active = true;
    const QSize frame = PanelGeometry::panelContentSize(inputs).toSize();

    PanelCapsule capsule;
    auto* stack = new QBoxLayout(QBoxLayout::LeftToRight, &capsule);
    stack->setContentsMargins(8, 0, 8, 0);
    stack->setSpacing(8);
    stack->addWidget(new SymbolButton({ QStringLiteral("xmark"), 12, Qt::white, QColor(255, 255, 255, 46) },
                         QStringLiteral("Cancel dictation"), QStringLiteral("Cancel dictation")),
        0, Qt::AlignCenter);
    auto* waveform = new RecordingWaveformWidget(false);
    stack->addWidget(waveform, 0, Qt::AlignCenter);
    stack->addWidget(new SymbolButton({ QStringLiteral("stop.fill"), 11, Qt::black, QColor(140, 196, 250) },
                         QStringLiteral("Finish and paste"), QStringLiteral("Finish and paste")),
        0, Qt::AlignCenter);
    // As in the capsule: the layout measures and render() paints shown widgets alone.
    for (int i = 0; i < stack->count(); ++i)
        stack->itemAt(i)->widget()->show();
    capsule.setFixedSize(std::min(stack->sizeHint().width(), frame.width()), 34);
    capsule.setFill(Qt::black);
    capsule.ensurePolished();
    stack->activate();

    QImage image(frame, QImage::Format_ARGB32_Premultiplied);
    const QPoint capsuleOrigin((frame.width() - capsule.width()) / 2, (frame.height() - capsule.height()) / 2);
    std::vector<float> levels(12);
    int frameNumber = 0;
    for (auto _ : state) {
        const double seconds = frameNumber * kFrameInterval;
        for (std::size_t i = 0; i < levels.size(); ++i)
            levels[i] = float(0.5 + 0.5 * std::sin(seconds * 7 + double(i)));
        waveform->setWaveform({ levels, false });
        capsule.setBorder(0.55 + 0.45 * (0.5 + 0.5 * std::sin(std::numbers::pi * seconds)), 5);
        image.fill(Qt::transparent);
        capsule.render(&image, capsuleOrigin, QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
        ++frameNumber;
    }
    state.counters["frame_share"] = benchmark::Counter(
        kFrameInterval, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["width"] = frame.width();
    state.counters["height"] = frame.height();
    state.counters["capsule_width"] = capsule.width();
}
BENCHMARK(BM_RecordingCapsuleFrame)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return cantomelle::bench::runWidgetBenchmarks(argc, argv);
}
