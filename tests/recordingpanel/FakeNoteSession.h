/*
 * Stands in for a note session in panel tests: queries return plain public fields, and starts are
 * recorded.
 */
#pragma once

#include "recordingpanel/PanelNoteSession.h"

#include <vector>

namespace cantomelle::test {

// A note session whose answers the test sets; every change signals as the real one does.
class FakeNoteSession final : public PanelNoteSession {
public:
    bool isBusy() const override { return busy; }
    bool importing() const override { return importingFile; }
    NoteCaptureMode captureMode() const override { return mode; }
    bool hasPendingReview() const override { return pendingReview; }
    bool choosingSources() const override { return choosing; }
    MeetingSourceSelection* meetingSelection() const override { return meeting; }
    // The request is recorded even when it is refused. A refusal leaves mode and busy as they were
    // and sends no signal.
    bool startNote(NoteCaptureMode requested) override
    {
        starts.push_back(requested);
        if (refuseStart)
            return false;
        mode = requested;
        busy = true;
        Q_EMIT changed();
        return true;
    }
    // Signals even when the value is the same. The other fields change silently, so assign them
    // before calling this.
    void set(bool isBusy)
    {
        busy = isBusy;
        Q_EMIT changed();
    }

    bool busy = false;
    bool importingFile = false;
    NoteCaptureMode mode = NoteCaptureMode::voice;
    bool pendingReview = false;
    bool choosing = false;
    // Not owned: the test keeps the object alive while it is set here.
    MeetingSourceSelection* meeting = nullptr;
    bool refuseStart = false;
    std::vector<NoteCaptureMode> starts;
};

} // namespace cantomelle::test
