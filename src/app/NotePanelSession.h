#pragma once

#include "recordingpanel/PanelNoteSession.h"

#include <QPointer>

namespace cantomelle {

class MeetingSourceSelection;
class NoteSession;

// The note session as the recording capsule sees it, with the choice of the meeting
// application: while its picker is open the capsule's actions wait.
class NotePanelSession final : public PanelNoteSession {
    Q_OBJECT

public:
    // Without `meeting` no picker is ever open.
    NotePanelSession(NoteSession& session, MeetingSourceSelection* meeting, QObject* parent = nullptr);

    bool isBusy() const override;
    bool importing() const override;
    NoteCaptureMode captureMode() const override;
    bool hasPendingReview() const override;
    bool choosingSources() const override;
    MeetingSourceSelection* meetingSelection() const override;
    bool startNote(NoteCaptureMode mode) override;

private:
    QPointer<NoteSession> m_session;
    QPointer<MeetingSourceSelection> m_meeting;
};

} // namespace cantomelle
