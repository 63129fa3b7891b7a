#pragma once

#include "recordingfeedback/RecordingWaveform.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace cantomelle {

class NoteLiveTimeline;
class NoteSession;

// The live note's waveform, 26 high across the width: the driver's meter levels, or twelve
// silent levels without a driver, read again on the live timeline while shown and busy.
class NoteLiveWaveform final : public QWidget {
    Q_OBJECT

public:
    static constexpr int height = 26;

    NoteLiveWaveform(NoteSession& session, std::function<bool()> reduceMotion, QWidget* parent = nullptr);

    const RecordingWaveform& waveform() const { return m_waveform; }
    const NoteLiveTimeline& timeline() const { return *m_timeline; }
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<NoteSession> m_session;
    std::function<bool()> m_reduceMotion;
    NoteLiveTimeline* m_timeline = nullptr;
    RecordingWaveform m_waveform;
};

} // namespace cantomelle
