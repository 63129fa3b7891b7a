#pragma once

#include "recordingpanel/PanelGeometry.h"

#include <QObject>

namespace cantomelle {

class MeetingSourceSelection;

// What the recording panel reads of the note session and asks of it. Main thread only.
class PanelNoteSession : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Preparing, recording or stopping a note.
    virtual bool isBusy() const = 0;
    // Transcribing an imported file.
    virtual bool importing() const = 0;
    virtual NoteCaptureMode captureMode() const = 0;
    // A finished note awaits review, or the last draft could not be read back.
    virtual bool hasPendingReview() const = 0;
    // The picker of applications to record is open.
    virtual bool choosingSources() const = 0;
    // Which application a both-sides note records; none where no such note can start.
    virtual MeetingSourceSelection* meetingSelection() const = 0;
    // Starts a live note; false when the session refused.
    virtual bool startNote(NoteCaptureMode mode) = 0;

Q_SIGNALS:
    // Some of the above changed.
    void changed();
};

} // namespace cantomelle
