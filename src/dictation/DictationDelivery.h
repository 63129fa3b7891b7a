#pragma once

#include "dictation/RecorderClosures.h"
#include "dictation/RecorderServices.h"
#include "input/insertion/InsertionOutcome.h"
#include "input/insertion/Target.h"
#include "runtime/CancelToken.h"
#include "store/CaptureResult.h"

#include <QObject>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

namespace cantomelle {

class CorrectionFollowUp;
class DictationDestination;
class DictationSession;
class LivePreview;
class MicrophoneCapture;

// The delivery of a finished dictation: the history first, then the insertion, and what the
// user is shown of how it went.
class DictationDelivery final : public QObject {
public:
    DictationDelivery(const RecorderServices& services, RecorderClosures& closures, DictationSession& session,
        LivePreview& preview, DictationDestination& destination, MicrophoneCapture& microphone,
        CorrectionFollowUp& corrections);

    // Saves the finished dictation to the history, then inserts it into `target`, and shows
    // how that went. A dictation the history no longer keeps is only offered for copying.
    QCoro::Task<void> deliver(CaptureResult result, std::optional<Target> target, CancelToken token);
    // After delivery: the recorder is free for the next dictation, unless `generation` was
    // superseded. True when it was still current.
    bool concludeDelivery(const QUuid& generation);
    // The inserted text was found in the field after an unconfirmed insertion.
    void confirmLateInsertion(const QUuid& id, bool saved);
    // The store changed: a save it held back may since have put the words on offer into the
    // library file, and then they need no copy before the next dictation.
    void releaseRecoveryOnceSaved();
    void storeReceipt(const QUuid& id, InsertionOutcome outcome, bool hasTarget);

private:
    void applyInsertionOutcome(const CaptureResult& result, InsertionOutcome outcome, bool saved, bool hasTarget);
    void offerRemovedDictation(const CaptureResult& result, bool inserted);

    const RecorderServices& m_services;
    RecorderClosures& m_closures;
    DictationSession& m_session;
    LivePreview& m_preview;
    DictationDestination& m_destination;
    MicrophoneCapture& m_microphone;
    CorrectionFollowUp& m_corrections;
};

} // namespace cantomelle
