/*
 * Gathers the waveform's bars into one path and fills it with a vertical gradient that spans the
 * canvas, not each bar. A quiet bar, centred and short, therefore shows only the colours near the
 * middle, and louder ones reach the pale ends.
 */
#include "recordingfeedback/RecordingWaveformPainter.h"

#include <QPainter>
#include <QPainterPath>

namespace cantomelle {

QLinearGradient recordingWaveformGradient(qreal height)
{
    QLinearGradient gradient(QPointF(0, 0), QPointF(0, height));
    gradient.setColorAt(0, QColor(234, 245, 255));
    gradient.setColorAt(0.26, QColor(140, 196, 250));
    gradient.setColorAt(0.54, QColor(61, 120, 184));
    gradient.setColorAt(0.78, QColor(207, 232, 255));
    gradient.setColorAt(1, QColor(244, 250, 255));
    return gradient;
}

void paintRecordingWaveform(QPainter& painter, const RecordingWaveform& waveform, QSizeF size)
{
    const std::vector<QRectF> bars = waveform.bars(size);
    if (bars.empty())
        return;
    QPainterPath path;
    for (const QRectF& bar : bars)
        path.addRoundedRect(bar, RecordingWaveform::kCornerSize, RecordingWaveform::kCornerSize);
    // The caller's painter gets its antialiasing setting back afterwards.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, recordingWaveformGradient(size.height()));
    painter.restore();
}

} // namespace cantomelle
