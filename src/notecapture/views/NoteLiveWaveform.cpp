/*
 * Each refresh() takes the driver's current meter levels and the motion preference into m_waveform
 * and asks for a repaint; painting then draws that stored copy without touching the session.
 * Session changes and the live timeline both lead to refresh().
 */
#include "notecapture/views/NoteLiveWaveform.h"

#include "dictation/AudioMeter.h"
#include "recordingfeedback/RecordingWaveformPainter.h"
#include "notecapture/NoteSession.h"
#include "notecapture/views/NoteLiveTimeline.h"

#include <QPainter>

namespace cantomelle {

NoteLiveWaveform::NoteLiveWaveform(NoteSession& session, std::function<bool()> reduceMotion, QWidget* parent)
    : QWidget(parent), m_session(&session), m_reduceMotion(std::move(reduceMotion))
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Live recording level"));
    m_timeline = new NoteLiveTimeline(*this, session, m_reduceMotion, [this] { refresh(); });
    connect(&session, &NoteSession::changed, this, &NoteLiveWaveform::refresh);
    refresh();
}

void NoteLiveWaveform::refresh()
{
    NoteCaptureDriving* driver = m_session ? m_session->driver() : nullptr;
    // Without a driver the vector still has kLevelCount entries, all silent.
    m_waveform.levels = driver ? driver->meter().levels() : std::vector<float>(AudioMeter::kLevelCount, 0.0f);
    // An empty std::function would throw when called, so it is tested first and counts as motion
    // allowed.
    m_waveform.reduceMotion = m_reduceMotion && m_reduceMotion();
    update();
}

void NoteLiveWaveform::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintRecordingWaveform(painter, m_waveform, QSizeF(size()));
}

} // namespace cantomelle
