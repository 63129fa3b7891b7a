#pragma once

#include "notecapture/NoteCaptureMode.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace cantomelle {

class AudioInput;
class CaptureSourceMenu;
class MeetingSourceLabel;
class MeetingSourceSelection;
class NoteReadyControls;
class NoteSession;
class PrimaryButton;
class SegmentedPicker;

// Where the header's sources come from; each may be missing, and what it feeds is left out.
struct NoteReadySources {
    QWidget* microphonePicker = nullptr;
    AudioInput* input = nullptr;
    MeetingSourceSelection* meeting = nullptr;
};

// The header before a note: the mode picker, the microphone, "Record note" and "Import
// recording…", the session's message with the source menu, the meeting application of a
// both-sides note, "Retry recovery" while the recovery file cannot be
// read, and the hints for the mode and for importing.
class NoteReadyHeader final : public QWidget {
    Q_OBJECT

public:
    NoteReadyHeader(NoteSession& session, NoteReadySources sources, QWidget* parent = nullptr);

    NoteCaptureMode selected() const { return m_selected; }
    void refresh();

    NoteReadyControls& controls() const { return *m_controls; }
    // None without an audio input.
    CaptureSourceMenu* sourceMenu() const { return m_sources; }
    // None without a meeting selection.
    MeetingSourceLabel* meetingLabel() const { return m_meetingLabel; }

Q_SIGNALS:
    // "Import recording…" was pressed.
    void importRequested();

private:
    QPointer<NoteSession> m_session;
    NoteCaptureMode m_selected = NoteCaptureMode::voice;
    SegmentedPicker* m_mode = nullptr;
    PrimaryButton* m_record = nullptr;
    QPushButton* m_import = nullptr;
    NoteReadyControls* m_controls = nullptr;
    QLabel* m_message = nullptr;
    CaptureSourceMenu* m_sources = nullptr;
    MeetingSourceLabel* m_meetingLabel = nullptr;
    QPushButton* m_retry = nullptr;
    QLabel* m_modeHint = nullptr;
};

} // namespace cantomelle
