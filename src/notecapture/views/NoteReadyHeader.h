#pragma once

#include "notecapture/NoteCaptureMode.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace cantomelle {

class NoteReadyControls;
class NoteSession;
class PrimaryButton;
class SegmentedPicker;

// The header before a note: the mode picker, the microphone, "Record note" and "Import
// recording…", the session's message, "Retry recovery" while the recovery file cannot be
// read, and the hints for the mode and for importing.
class NoteReadyHeader final : public QWidget {
    Q_OBJECT

public:
    NoteReadyHeader(NoteSession& session, QWidget* microphonePicker, QWidget* parent = nullptr);

    NoteCaptureMode selected() const { return m_selected; }
    void refresh();

    NoteReadyControls& controls() const { return *m_controls; }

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
    QPushButton* m_retry = nullptr;
    QLabel* m_modeHint = nullptr;
};

} // namespace cantomelle
