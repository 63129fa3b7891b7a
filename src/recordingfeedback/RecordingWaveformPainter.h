#pragma once

#include "recordingfeedback/RecordingWaveform.h"

#include <QLinearGradient>

class QPainter;

namespace cantomelle {

// The waveform's fill, from the top of the canvas (0) to its bottom (`height`).
QLinearGradient recordingWaveformGradient(qreal height);
// Draws the bars of `waveform` on a canvas of `size` at the painter's origin: one path, one fill.
void paintRecordingWaveform(QPainter& painter, const RecordingWaveform& waveform, QSizeF size);

} // namespace cantomelle
