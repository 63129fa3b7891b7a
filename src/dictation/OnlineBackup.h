#pragma once

#include "dictation/DeliveryReceipt.h"
#include "dictation/RecorderClosures.h"
#include "dictation/RecorderHooks.h"
#include "dictation/RecorderServices.h"
#include "input/insertion/Target.h"
#include "runtime/TaskHandle.h"

#include <QByteArray>
#include <QUuid>

#include <optional>

namespace cantomelle {

class MicrophoneCapture;

// The online backup's part in a dictation: whether its recording may serve, how recognition
// ended when it takes over, and the backup transcription it was handed.
class OnlineBackup final {
public:
    OnlineBackup(const RecorderServices& services, RecorderClosures& closures, MicrophoneCapture& microphone);

    void setStart(RecorderBackupStart start) { m_start = std::move(start); }

    // The backup is on and its route is ready.
    bool ready() const;
    // The recording covers the dictation from its start, at least a second of it, and the
    // backup may take it.
    bool backupAudioUsable() const;
    DeliveryReceipt::RecognitionEnd recognitionEnd() const { return m_recognitionEnd; }
    void setRecognitionEnd(DeliveryReceipt::RecognitionEnd end) { m_recognitionEnd = end; }

    // Hands the recording to the backup transcription, which owns the dictation from then
    // on; false when there is none to hand it to.
    bool start(QByteArray wav, const QUuid& id, double createdAt, const std::optional<Target>& target,
        std::optional<double> recordingSeconds);
    void cancel() { m_delivery.reset(); }

private:
    const RecorderServices& m_services;
    RecorderClosures& m_closures;
    MicrophoneCapture& m_microphone;

    RecorderBackupStart m_start;
    DeliveryReceipt::RecognitionEnd m_recognitionEnd = DeliveryReceipt::RecognitionEnd::silentBackup;
    TaskHandle<void> m_delivery;
};

} // namespace cantomelle
