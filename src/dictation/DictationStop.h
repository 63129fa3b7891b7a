#pragma once

#include "cleanup/CleanupStyle.h"
#include "cleanup/RecordingWritingContext.h"
#include "dictation/DeliveryReceipt.h"
#include "dictation/RecorderClosures.h"
#include "dictation/RecorderServices.h"
#include "dictation/SpeechEngineEvents.h"
#include "input/insertion/InsertionOutcome.h"
#include "input/insertion/Target.h"
#include "runtime/CancelToken.h"
#include "runtime/TaskHandle.h"
#include "store/CaptureResult.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

namespace cantomelle {

class DictationDelivery;
class DictationDestination;
class DictationSession;
class FinishingPipeline;
class LivePreview;
class MicrophoneCapture;
class OnlineBackup;
class SpeculationControl;
class SpeechEngines;

// The end of recording and of recognition: Stop, the wait for the engine's last words, the
// destination read again after recording, and the hand-over of the words to the finishing or
// to the online backup.
class DictationStop final : public QObject, public SpeechEngineEvents {
public:
    // The waits for the engine's last words after Stop, from the stop instant.
    static constexpr Seconds quickLastWordsWait { 0.3 };
    static constexpr Seconds lastWordsWait { 3.0 };
    static constexpr Seconds lastWordsLimit { 15.0 };

    // Abandons the dictation; the text becomes the status.
    using Cancel = std::function<void(const QString& reason)>;

    DictationStop(const RecorderServices& services, RecorderClosures& closures, DictationSession& session,
        LivePreview& preview, DictationDestination& destination, SpeechEngines& engines,
        MicrophoneCapture& microphone, SpeculationControl& speculation, OnlineBackup& backup,
        FinishingPipeline& finishing, DictationDelivery& delivery, Cancel cancel);

    // Ends capture, keeps the words said so far as the pending history entry, captures the
    // destination again and waits for the engine's last words.
    void stop(bool playSound);
    // A cancel: the waits and the destination read end, with the steps held back behind it.
    void cancel();

    void finalResult(const QUuid& generation) override { handleFinalResult(generation); }
    void recognitionError(const SpeechEngineError& error) override { handleRecognitionError(error); }

private:
    void handleFinalResult(const QUuid& generation);
    void handleRecognitionError(const SpeechEngineError& error);

    // The destination read when recording ends: at Stop it becomes the target and the
    // checkpoint follows; after a recognition error only the automatic route is refreshed.
    static QCoro::Task<void> readStopDestination(QPointer<DictationStop> self, QUuid generation, bool atStop,
        std::optional<double> recordingSeconds, CancelToken token);
    void readDestinationAfterRecording(bool atStop, std::optional<double> recordingSeconds);
    // Runs `step` now, or once the destination read after recording is known, so the
    // delivery sees the destination of Stop.
    void afterStopDestination(std::function<void()> step);
    void writeStopCheckpoint(const QUuid& id, std::optional<double> recordingSeconds);
    // Without words to checkpoint, the audio heard so far is what a kill would lose.
    void keepAudioWithoutWords(const QUuid& id, std::optional<double> recordingSeconds);
    std::optional<QByteArray> heldAudio() const;
    // The audio captured before the Stop reaches the engines, then their input ends.
    static QCoro::Task<void> endAudioAtStop(QPointer<DictationStop> self, QPointer<MicrophoneCapture> microphone, QUuid generation);
    static QCoro::Task<void> awaitLastWords(
        QPointer<DictationStop> self, Seconds stopInstant, bool quick, QUuid generation, CancelToken token);
    bool finishWithBackupIfReady(const QUuid& generation);
    void finishAfterLastWordsTimeout(const QUuid& generation);

    void recognitionFinished(const QUuid& generation);
    bool continueForBackup(DeliveryReceipt::RecognitionEnd end);
    void completeRecognition(const QUuid& generation, DeliveryReceipt::RecognitionEnd end,
        std::optional<QByteArray> audio, bool noSpeech);
    void markIncompleteRecognition(const QUuid& id, std::optional<double> recordingSeconds);
    // The incomplete words must be recovered when the history could not keep them.
    static QCoro::Task<void> requireRecoveryUnlessCommitted(QPointer<DictationStop> self, CaptureResult partial);
    // Stops the audio engine and ends the speech engines' input.
    void stopAudio();
    // Also cancels both speech engines, and lets everything go.
    void endCapture();

    const RecorderServices& m_services;
    RecorderClosures& m_closures;
    DictationSession& m_session;
    LivePreview& m_preview;
    DictationDestination& m_destination;
    SpeechEngines& m_engines;
    MicrophoneCapture& m_microphone;
    SpeculationControl& m_speculation;
    OnlineBackup& m_backup;
    FinishingPipeline& m_finishing;
    DictationDelivery& m_delivery;
    Cancel m_cancel;

    TaskHandle<void> m_stopTimer;
    // Set while the destination after recording is read; cancelled when a cancel or a
    // later read replaces it.
    std::optional<CancelToken> m_stopDestination;
    std::vector<std::function<void()>> m_afterStopDestination;
};

} // namespace cantomelle
