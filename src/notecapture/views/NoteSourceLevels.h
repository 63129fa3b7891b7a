#pragma once

#include "notecapture/NoteCaptureMode.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QVBoxLayout;

namespace cantomelle {

class NoteLiveTimeline;
class NoteSession;
class NoteSourceRow;

// One row per source the note records, read again from the driver on the live timeline
// while shown and the note is busy, and whenever the session changes.
class NoteSourceLevels final : public QWidget {
    Q_OBJECT

public:
    NoteSourceLevels(NoteSession& session, std::function<bool()> reduceMotion, QWidget* parent = nullptr);

    const std::vector<NoteSourceRow*>& rows() const { return m_rows; }
    const NoteLiveTimeline& timeline() const { return *m_timeline; }
    // Reads every source again.
    void refresh();

private:
    void rebuildRows(NoteCaptureMode mode);

    QPointer<NoteSession> m_session;
    NoteLiveTimeline* m_timeline = nullptr;
    QVBoxLayout* m_layout = nullptr;
    std::vector<NoteSourceRow*> m_rows;
    NoteCaptureMode m_mode = NoteCaptureMode::voice;
};

} // namespace cantomelle
