#pragma once

#include "recordingfeedback/RecordingWaveform.h"

#include <QWidget>

namespace cantomelle {

// The live waveform, 96 by 24, turned upright (24 by 96) at the left edge. It draws the
// levels it was last given; the capsule gives new ones on each frame.
class RecordingWaveformWidget final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSizeF canvas { 96, 24 };

    RecordingWaveformWidget(bool upright, QWidget* parent = nullptr);

    void setWaveform(RecordingWaveform waveform);
    const RecordingWaveform& waveform() const { return m_waveform; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_upright;
    RecordingWaveform m_waveform;
};

} // namespace cantomelle
