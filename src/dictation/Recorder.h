#pragma once

#include "cleanup/DictationCleaner.h"
#include "dictation/FinalCleanupJob.h"
#include "dictation/CorrectionFollowUp.h"
#include "dictation/DeliveryReceipt.h"
#include "dictation/DictationDelivery.h"
#include "dictation/DictationDestination.h"
#include "dictation/DictationSession.h"
#include "dictation/DictationStop.h"
#include "dictation/FinishingPipeline.h"
#include "dictation/LivePreview.h"
#include "dictation/MicrophoneCapture.h"
#include "dictation/MicrophoneEvents.h"
#include "dictation/OnlineBackup.h"
#include "dictation/RecognitionHints.h"
#include "dictation/SpeculationControl.h"
#include "dictation/SpeechBackupSetting.h"
#include "dictation/SpeechEngineEvents.h"
#include "dictation/SpeechEngines.h"
#include "dictation/LiveTranscriberStart.h"
#include "dictation/MicrophoneTap.h"
#include "dictation/SpeculationGate.h"
#include "dictation/SpeculativeResult.h"
#include "dictation/RecorderClosures.h"
#include "dictation/RecorderHooks.h"
#include "dictation/RecorderServices.h"
#include "dictation/SpeechUtteranceBuffer.h"
#include "personalize/CorrectionLearner.h"
#include "platform/AnalyzerInput.h"
#include "runtime/TaskHandle.h"
#include "store/CaptureResult.h"
#include "store/LibraryWriteFailure.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>

namespace cantomelle {

class RecognitionFeed;

// The application's one dictation recorder: it owns at most one dictation from the toggle
// until its text is delivered or it is cancelled. Every field and operation belongs to the
// main thread; only the microphone tap runs elsewhere, and it touches only the feed, the
// meter, the backup audio and the capture performance. Every start and cancel draws a new
// generation; each asynchronous step carries the generation it was launched with and does
// nothing once it differs. Views re-read the published state when it signals `changed`.
class Recorder final : public QObject, private MicrophoneEvents {
    Q_OBJECT

public:
    using RecordingClock = DictationSession::RecordingClock;

    static inline const QString& speechBackupEnabledKey = SpeechBackupSetting::enabledKey;

    Recorder(RecorderServices services, RecorderClosures closures, QObject* parent = nullptr);
    ~Recorder() override;

    RecorderClosures& closures() { return m_closures; }
    void setCleanupHooks(RecorderCleanupHooks hooks);

    // Published state. The stop side, the panel and the recovery views write it too.
    const QString& state() const { return m_session.state(); }
    void setState(const QString& state) { m_session.setState(state); }
    bool needsDictationSettings() const { return m_session.needsDictationSettings(); }
    const std::optional<QString>& speechFailure() const { return m_session.speechFailure(); }
    void setSpeechFailure(const std::optional<QString>& failure) { m_session.setSpeechFailure(failure); }
    bool recording() const { return m_session.recording(); }
    void setRecording(bool recording) { m_session.setRecording(recording); }
    bool busy() const { return m_session.busy(); }
    void setBusy(bool busy) { m_session.setBusy(busy); }
    bool starting() const { return m_session.starting(); }
    const QString& activeInputName() const { return m_session.activeInputName(); }
    const std::optional<QString>& recoveryText() const { return m_session.recoveryText(); }
    bool requiresRecovery() const { return m_session.requiresRecovery(); }
    // A result that was not confirmed as inserted; while required it blocks every start.
    void setRecovery(const std::optional<QString>& text, bool required) { m_session.setRecovery(text, required); }
    bool needsCopyPopup() const { return m_session.needsCopyPopup(); }
    void setNeedsCopyPopup(bool needed) { m_session.setNeedsCopyPopup(needed); }
    InsertionOutcome deliveryOutcome() const { return m_session.deliveryOutcome(); }
    void setDeliveryOutcome(InsertionOutcome outcome) { m_session.setDeliveryOutcome(outcome); }
    const std::optional<QString>& savedWord() const { return m_session.savedWord(); }
    const QStringList& savedRecap() const { return m_session.savedRecap(); }
    const QStringList& savedRecapAlready() const { return m_session.savedRecapAlready(); }
    void setSavedWords(const std::optional<QString>& word, const QStringList& saved, const QStringList& already)
    {
        m_session.setSavedWords(word, saved, already);
    }
    // The live preview, shared with the live-text line.
    LiveText& liveText() { return m_services.liveText; }

    // The one action of the shortcuts and the start and stop buttons.
    void toggle();
    void start();
    // Abandons the dictation in any phase; `reason` becomes the status text.
    void cancel(const QString& reason);
    // Ends capture, keeps the words said so far as the pending history entry, captures the
    // destination again and waits for the engine's last words.
    void stop(bool playSound) { m_stopSide->stop(playSound); }

    // Takes a recognised text to the final cleanup and delivery: false, with the dictation
    // over, when the text is blank. `style` and `context` replace the captured ones.
    bool finish(const QString& text, const QUuid& id, double createdAt, const std::optional<Target>& target,
        const QString& locale, std::optional<double> recordingSeconds, std::optional<CleanupStyle> style = std::nullopt,
        std::optional<RecordingWritingContext> context = std::nullopt)
    {
        return m_finishing->finish(text, id, createdAt, target, locale, recordingSeconds, style, std::move(context));
    }
    // Saves the finished dictation to the history, then inserts it into `target`, and shows
    // how that went. A dictation the history no longer keeps is only offered for copying.
    QCoro::Task<void> deliver(CaptureResult result, std::optional<Target> target, CancelToken token)
    {
        return m_delivery->deliver(std::move(result), std::move(target), std::move(token));
    }
    // After delivery: the recorder is free for the next dictation, unless `generation` was
    // superseded. True when it was still current.
    bool concludeDelivery(const QUuid& generation) { return m_finishing->concludeDelivery(generation); }
    // The inserted text was found in the field after an unconfirmed insertion.
    void confirmLateInsertion(const QUuid& id, bool saved) { m_delivery->confirmLateInsertion(id, saved); }

    void clearRecovery() { m_session.clearRecovery(); }
    // Copies the recovery text with `copy`; false, changing nothing, when there is none or
    // the copy fails.
    bool copyRecoveryText(const std::function<bool(const QString& text)>& copy)
    {
        return m_session.copyRecoveryText(copy);
    }
    bool offersRecoveryCopy() const { return m_session.offersRecoveryCopy(); }
    QString dictionarySaveMessage() const { return m_session.dictionarySaveMessage(); }
    QString dictionarySaveShortMessage() const { return m_session.dictionarySaveShortMessage(); }

    // Learning the words the user corrects in the field a dictation went into.
    void cancelCorrectionLearning() { m_corrections->cancel(); }

    // The preview of a delivered dictation: set by the stop side, cleared by the views.
    const std::optional<QUuid>& previewID() const { return m_preview.previewID(); }
    void setPreviewText(const QString& text) { m_preview.setPreviewText(text); }
    void setPreviewID(const std::optional<QUuid>& id, double createdAt) { m_preview.setPreviewID(id, createdAt); }
    // Clears the preview when `id` is none or the dictation the preview shows.
    void clearPreview(const std::optional<QUuid>& id) { m_preview.clearPreview(id); }
    // After history removals and retention or privacy changes.
    void dropPreviewIfRemoved() { m_preview.dropPreviewIfRemoved(); }

    // Values of the current dictation, read by the cleanup and the stop side.
    CleanupStyle captureCleanupStyle() const { return m_destination->captureCleanupStyle(); }
    bool captureTakeBacks() const { return m_destination->captureTakeBacks(); }
    // The take-backs of a dictation in English: they keep the spoken and written forms of the
    // dictionary words. None when take-backs are off or the language is another.
    std::optional<SpokenTakeBack::Context> cleanupDictionary(const QString& locale) const
    {
        return m_destination->cleanupDictionary(locale);
    }
    bool backupAudioUsable() const { return m_backup->backupAudioUsable(); }
    QStringList recognitionHints(int limit) const { return cantomelle::recognitionHints(m_services.store, limit); }
    QStringList backupRecognitionHints() const { return recognitionHints(600); }
    void resetTail() { m_speculationControl->resetTail(); }
    // At Stop: the final text made from the tail cleaned while the user spoke, or none.
    QCoro::Task<std::optional<CleanupOutcome>> finishTail(QUuid captureID, QString text, CleanupStyle style,
        QString locale, std::optional<SpokenTakeBack::Context> takeBacks, Seconds deadline, CancelToken token)
    {
        return m_speculationControl->finishTail(
            captureID, std::move(text), style, std::move(locale), std::move(takeBacks), deadline, std::move(token));
    }
    // The cleanup of the live text made while the user speaks.
    SpeculativeResult& speculation() { return m_speculationControl->speculation(); }
    void cancelSpeculativeResult() { m_speculationControl->cancelSpeculativeResult(); }
    // The speculative cleanup to reuse for the final text of `key`, or nothing.
    std::shared_ptr<TaskHandle<CleanupOutcome>> reusableSpeculativeResult(const SpeculativeResult::Key& key)
    {
        return m_speculationControl->reusableSpeculativeResult(key);
    }
    // The on-device cleaners of the final cleanup and of the cleanup while speaking, made on
    // first use.
    DictationCleaner& cleaner() { return m_finishing->cleaner(); }
    DictationCleaner& speculativeCleaner() { return m_speculationControl->speculativeCleaner(); }

    // The dictation in progress.
    const QUuid& generation() const { return m_session.generation(); }
    const std::optional<QUuid>& captureID() const { return m_session.captureID(); }
    const QString& captureLocale() const { return m_session.captureLocale(); }
    // The destination takes the rules alone: automatic, literal and not protected.
    bool isLiteralCapture() const { return m_destination->isLiteralCapture(); }
    const QString& lastText() const { return m_preview.lastText(); }
    const SpeechUtteranceBuffer& utterances() const { return m_preview.utterances(); }
    const SpeculationGate& speculationGate() const { return m_speculationControl->gate(); }
    SpeculationGate& speculationGate() { return m_speculationControl->gate(); }

    LibraryStore& store() { return m_services.store; }
    DeliveryReceipt& receipt() { return m_services.receipt; }
    InputDiagnostics& diagnostics() { return m_services.diagnostics; }
    AudioInput& audioInput() { return m_services.audioInput; }
    RecordingSounds& sounds() { return m_services.sounds; }
    AudioMeter& audioMeter() { return m_microphone->audioMeter(); }
    CapturePerformance& capturePerformance() { return *m_microphone->capturePerformance(); }
    BackupAudio& backupAudio() { return *m_services.backupAudio; }

    // The collaborators, for tests that look inside one concern.
    const DictationSession& session() const { return m_session; }
    DictationDestination& destination() { return *m_destination; }
    SpeechEngines& engines() { return *m_engines; }
    MicrophoneCapture& microphone() { return *m_microphone; }
    SpeculationControl& speculationControl() { return *m_speculationControl; }
    CorrectionFollowUp& corrections() { return *m_corrections; }

Q_SIGNALS:
    // Some published property changed.
    void changed();

private:
    using EngineChoice = SpeechEngines::EngineChoice;
    using OlderEngineCheck = SpeechEngines::OlderEngineCheck;

    // Start.
    void clearPreviousDictation();
    QCoro::Task<void> runCaptureStart(QPointer<Recorder> self, QUuid generation, QString locale, QStringList hints,
        LiveTranscriberSource source, OlderEngineCheck olderEngine);
    // True when the start was cancelled or replaced meanwhile; the newer engine it chose goes.
    bool startWasLeft(const QUuid& generation, const EngineChoice& choice);
    void checkPermissions(const QUuid& generation, const EngineChoice& choice);
    void requestMicrophone(const QUuid& generation, const EngineChoice& choice);
    void failStart(const QString& text);
    void startLiveCleanup(const QUuid& generation);

    // Microphone. False, with the start failed, when it cannot open.
    bool openMicrophone(const QUuid& generation);
    // The chosen engine takes the microphone's audio, from the first buffer.
    void startMicrophone(const QUuid& generation, const EngineChoice& choice);
    void opened(const QUuid& generation) override;
    void listening(const QUuid& generation) override;
    void failedToStart(const QUuid& generation, const AudioEngineStartError& error) override;
    void routeLost(const QUuid& generation) override;

    RecorderServices m_services;
    RecorderClosures m_closures;

    DictationSession m_session;

    // Before the preview, which clears the speculative result with the preview; still gone
    // before the session.
    std::unique_ptr<SpeculationControl> m_speculationControl;
    LivePreview m_preview;
    // Declared after the state they work on, so they go first.
    std::unique_ptr<DictationDestination> m_destination;
    std::unique_ptr<SpeechEngines> m_engines;
    std::unique_ptr<MicrophoneCapture> m_microphone;
    std::unique_ptr<OnlineBackup> m_backup;
    std::unique_ptr<CorrectionFollowUp> m_corrections;
    std::unique_ptr<DictationDelivery> m_delivery;
    std::unique_ptr<FinishingPipeline> m_finishing;
    std::unique_ptr<DictationStop> m_stopSide;
};

} // namespace cantomelle
