#pragma once

#include <QRectF>
#include <QSizeF>

#include <vector>

namespace cantomelle {

// The live input level of a recording as a row of 24 bars. The panel that draws it fills
// the bars with the waveform's gradient and redraws it on its own timer.
struct RecordingWaveform {
    static constexpr int kBarCount = 24;
    static constexpr qreal kBarWidth = 2;
    static constexpr qreal kMinimumBarHeight = 2;
    static constexpr qreal kCornerSize = 1;

    // Recent input levels, oldest first, each nominally 0 to 1 (the level meter's list).
    std::vector<float> levels;
    // Every bar shows the newest level, so nothing moves along the row.
    bool reduceMotion = false;

    // The bars on a canvas of `size`, first the oldest level, each at least 2 points high and
    // centred vertically; none when there are no levels.
    std::vector<QRectF> bars(QSizeF size) const;
};

} // namespace cantomelle
