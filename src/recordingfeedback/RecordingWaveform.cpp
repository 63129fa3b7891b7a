#include "recordingfeedback/RecordingWaveform.h"

#include <algorithm>

namespace cantomelle {

namespace {

// Negative levels and values that are not numbers count as silence.
float clampedLevel(float level)
{
    if (!(level > 0))
        return 0;
    return std::min(level, 1.0f);
}

} // namespace

std::vector<QRectF> RecordingWaveform::bars(QSizeF size) const
{
    std::vector<QRectF> result;
    if (levels.empty())
        return result;
    const int n = int(levels.size());
    result.reserve(kBarCount);
    for (int i = 0; i < kBarCount; ++i) {
        float level = levels.back();
        if (!reduceMotion) {
            // Spread the levels over the row, interpolating between neighbours in single precision.
            const float position = float(i) / float(kBarCount - 1) * float(n - 1);
            const int k = int(position);
            const int next = std::min(k + 1, n - 1);
            const float t = position - float(k);
            level = (1 - t) * levels[std::size_t(k)] + t * levels[std::size_t(next)];
        }
        const qreal height = kMinimumBarHeight + qreal(clampedLevel(level)) * (size.height() - kMinimumBarHeight);
        const qreal x = i * (size.width() - kBarWidth) / (kBarCount - 1);
        result.emplace_back(x, (size.height() - height) / 2, kBarWidth, height);
    }
    return result;
}

} // namespace cantomelle
