#pragma once

#include "input/panel/PanelNoteSession.h"

#include <QPointer>

namespace cantomelle {

class NoteSession;

// The note session as the recording capsule sees it.
class NotePanelSession final : public PanelNoteSession {
    Q_OBJECT

public:
    explicit NotePanelSession(NoteSession& session, QObject* parent = nullptr);

    bool isBusy() const override;
    bool importing() const override;
    NoteCaptureMode captureMode() const override;
    bool hasPendingReview() const override;
    // No application picker exists yet, so none is ever open.
    bool choosingSources() const override { return false; }
    bool startNote(NoteCaptureMode mode) override;

private:
    QPointer<NoteSession> m_session;
};

} // namespace cantomelle
