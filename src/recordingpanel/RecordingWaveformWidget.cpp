/*
 * Paints the stored waveform with the shared painter, always in the flat canvas's coordinates, so
 * the upright form needs only a turned painter and a transposed size.
 */
#include "recordingpanel/RecordingWaveformWidget.h"

#include "recordingfeedback/RecordingWaveformPainter.h"

#include <QPainter>

namespace cantomelle {

RecordingWaveformWidget::RecordingWaveformWidget(bool upright, QWidget* parent)
    : QWidget(parent)
    , m_upright(upright)
{
    setFixedSize(upright ? canvas.transposed().toSize() : canvas.toSize());
}

void RecordingWaveformWidget::setWaveform(RecordingWaveform waveform)
{
    m_waveform = std::move(waveform);
    update();
}

void RecordingWaveformWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_upright) {
        // A quarter turn about the centre.
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(90);
        // Puts the canvas centre on the widget's: the flat left end, (0, 12), lands at (12, 0),
        // the top middle of the upright widget.
        painter.translate(-canvas.width() / 2, -canvas.height() / 2);
    }
    paintRecordingWaveform(painter, m_waveform, canvas);
}

} // namespace cantomelle
