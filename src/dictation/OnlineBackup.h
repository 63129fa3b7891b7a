#pragma once

#include "dictation/DeliveryReceipt.h"
#include "dictation/RecorderClosures.h"
#include "dictation/RecorderServices.h"
#include "input/insertion/Target.h"
#include "runtime/CancelToken.h"
#include "runtime/TaskHandle.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

namespace cantomelle {

class DictationDelivery;
class DictationDestination;
class DictationSession;
class FinishingPipeline;
class MicrophoneCapture;

// The online backup's part in a dictation: whether its recording may serve, how recognition
// ended when it takes over, and the backup transcription that then owns the dictation until
// its words are finished or its failure is shown.
class OnlineBackup final : public QObject {
public:
    static inline const QString usingBackupState = QStringLiteral("The speech engine failed. Using your online backup…");
    static constexpr int hintLimit = 600;

    OnlineBackup(const RecorderServices& services, RecorderClosures& closures, DictationSession& session,
        DictationDestination& destination, MicrophoneCapture& microphone, FinishingPipeline& finishing,
        DictationDelivery& delivery);

    // The backup is on and its route is ready.
    bool ready() const;
    // The recording covers the dictation from its start, at least a second of it, and the
    // backup may take it.
    bool backupAudioUsable() const;
    DeliveryReceipt::RecognitionEnd recognitionEnd() const { return m_recognitionEnd; }
    void setRecognitionEnd(DeliveryReceipt::RecognitionEnd end) { m_recognitionEnd = end; }

    // Hands the recording to the backup transcription under a generation of its own, which
    // owns the dictation from then on; false when there is no transcription to hand it to.
    bool startOnlineBackup(QByteArray wav, const QUuid& id, double createdAt, const std::optional<Target>& target,
        std::optional<double> recordingSeconds);
    void cancel() { m_deliveryTask.reset(); }

private:
    // What the delivery carries from the start.
    struct Delivery {
        QUuid generation;
        RecorderClosures::SpeechBackup speechBackup;
        QByteArray wav;
        QString locale;
        QStringList hints;
        QUuid id;
        double createdAt = 0;
        std::optional<Target> target;
        std::optional<double> recordingSeconds;
    };

    static QCoro::Task<void> deliver(QPointer<OnlineBackup> self, Delivery delivery, CancelToken token);
    bool current(const Delivery& delivery, const CancelToken& token) const;
    void reportFailure(const Delivery& delivery, std::exception_ptr error);

    const RecorderServices& m_services;
    RecorderClosures& m_closures;
    DictationSession& m_session;
    DictationDestination& m_destination;
    MicrophoneCapture& m_microphone;
    FinishingPipeline& m_finishing;
    DictationDelivery& m_delivery;

    DeliveryReceipt::RecognitionEnd m_recognitionEnd = DeliveryReceipt::RecognitionEnd::silentBackup;
    TaskHandle<void> m_deliveryTask;
};

} // namespace cantomelle
