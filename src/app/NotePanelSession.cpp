/*
 * Presents the note session and the meeting selection to the recording panel, and passes on the
 * change signals of both as its own. Both are held by guarded pointers, so once the session is
 * gone the panel sees an idle one that cannot start a note.
 */
#include "app/NotePanelSession.h"

#include "notecapture/MeetingSourceSelection.h"
#include "notecapture/NoteSession.h"

namespace cantomelle {

NotePanelSession::NotePanelSession(NoteSession& session, MeetingSourceSelection* meeting, QObject* parent)
    : PanelNoteSession(parent), m_session(&session), m_meeting(meeting)
{
    connect(&session, &NoteSession::changed, this, &PanelNoteSession::changed);
    if (meeting)
        connect(meeting, &MeetingSourceSelection::changed, this, &PanelNoteSession::changed);
}

bool NotePanelSession::isBusy() const
{
    return m_session && m_session->isBusy();
}

bool NotePanelSession::importing() const
{
    return m_session && m_session->importing();
}

NoteCaptureMode NotePanelSession::captureMode() const
{
    return m_session ? m_session->mode() : NoteCaptureMode::voice;
}

bool NotePanelSession::hasPendingReview() const
{
    // A recovery that cannot be read also counts as pending, whatever the phase, so the panel does
    // not treat the session as free.
    return m_session && (m_session->phase() == NoteSession::Phase::review || m_session->recoveryUnreadable());
}

bool NotePanelSession::choosingSources() const
{
    return m_meeting && m_meeting->choosing();
}

MeetingSourceSelection* NotePanelSession::meetingSelection() const
{
    return m_meeting;
}

bool NotePanelSession::startNote(NoteCaptureMode mode)
{
    return m_session && m_session->start(mode);
}

} // namespace cantomelle
