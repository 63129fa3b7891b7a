#include "dictation/Recorder.h"

#include "dictation/BackupAudio.h"
#include "dictation/CapturePerformance.h"
#include "dictation/RecognitionFeed.h"
#include "dictation/RecognisedCapture.h"
#include "dictation/RecognitionEndTexts.h"
#include "input/shortcuts/InputDiagnostics.h"
#include "platform/AudioEngineCalls.h"
#include "runtime/Clock.h"
#include "runtime/Logging.h"
#include "runtime/UserDefaults.h"
#include "store/LibraryStore.h"

namespace cantomelle {

namespace {

using End = DeliveryReceipt::RecognitionEnd;

const QString kIncompleteRecognition = QStringLiteral("original:incompleteRecognition");

} // namespace

void Recorder::recognitionFinished(const QUuid& generation)
{
    if (generation != m_session.generation())
        return;
    if (m_stopDestination) {
        afterStopDestination([this, generation] { recognitionFinished(generation); });
        return;
    }
    const std::optional<double> recordingSeconds = m_session.recordingClock().elapsedSeconds(clock().now());
    // A blank final result after a long silence from the recogniser is a failure to hear,
    // which the backup may still mend.
    const bool emptyFinalNeedsBackup
        = !m_recognizerResponded && recordingSeconds && *recordingSeconds >= 1.5 && m_preview.lastText().trimmed().isEmpty();
    if (m_backupOnly || emptyFinalNeedsBackup) {
        m_session.beginFinishing(std::nullopt);
        completeRecognition(generation, m_backupRecognitionEnd, std::nullopt, false);
        return;
    }
    m_services.diagnostics.record(InputDiagnosticEvent::recognitionFinished, m_session.captureID().value_or(QUuid()));
    m_speculationTimer.reset();
    m_session.drawGeneration();
    m_stopTimer.reset();
    endCapture();
    setRecording(false);

    const QUuid id = m_session.captureID().value_or(generation);
    const double createdAt = m_session.captureBegan();
    const std::optional<Target> target = m_destination->target();
    m_destination->forgetInitialTarget();
    m_backupOnly = false;
    m_services.backupAudio->reset();
    finish(m_preview.lastText(), id, createdAt, target, m_session.captureLocale(), recordingSeconds);
}

bool Recorder::continueForBackup(DeliveryReceipt::RecognitionEnd end)
{
    if (!m_session.recording() || !m_session.captureID() || !m_backupCapturedFromStart
        || !m_services.defaults.boolean(speechBackupEnabledKey).valueOr(false) || !m_closures.speechBackupRouteReady
        || !m_closures.speechBackupRouteReady())
        return false;
    m_backupOnly = true;
    m_backupRecognitionEnd = end;
    m_recognizerResponded = false;
    if (m_task)
        m_task->cancel();
    if (m_feed)
        m_feed->close();
    m_request.reset();
    m_task.reset();
    dropNewerEngine();
    m_services.receipt.setSpeechEngine(DeliveryReceipt::SpeechEngine::backup, std::nullopt, m_session.captureID());
    m_speculationTimer.reset();
    cancelSpeculativeResult();
    setState(DictationSession::listeningState(m_session.activeInputName(), m_backupOnly));
    qCInfo(lcRecognition(), "Speech request ended before Stop; still recording for the backup reason=%s",
        qUtf8Printable(rawValue(end)));
    return true;
}

void Recorder::completeRecognition(
    const QUuid& generation, DeliveryReceipt::RecognitionEnd end, std::optional<QByteArray> audio, bool noSpeech)
{
    if (generation != m_session.generation() || m_session.recording() || !m_session.captureID())
        return;
    if (m_stopDestination) {
        afterStopDestination([this, generation, end, audio, noSpeech] { completeRecognition(generation, end, audio, noSpeech); });
        return;
    }
    const QUuid id = *m_session.captureID();
    const std::optional<double> recordingSeconds = m_session.recordingClock().elapsedSeconds(clock().now());
    const double createdAt = m_session.captureBegan();
    const std::optional<Target> target = m_destination->target();
    markIncompleteRecognition(id, recordingSeconds);

    m_session.drawGeneration();
    m_stopTimer.reset();
    m_speculationTimer.reset();
    cancelSpeculativeResult();
    forgetPreparedSession(m_speculativeCleaner);
    resetTail();
    endCapture();
    m_destination->forgetInitialTarget();

    std::optional<QByteArray> backup;
    if (backupAudioUsable())
        backup = audio ? std::move(audio) : m_services.backupAudio->wavData();
    const bool truncated = m_services.backupAudio->truncated();
    m_services.receipt.end(truncated ? End::audioLimit : end, id);
    m_backupOnly = false;
    m_services.backupAudio->reset();

    if (backup && m_backupStart.startOnlineBackup) {
        m_backupDelivery = m_backupStart.startOnlineBackup(std::move(*backup), id, createdAt, target, recordingSeconds);
        return;
    }

    setBusy(false);
    m_session.setCaptureID(std::nullopt);
    m_destination->setTarget(std::nullopt);
    setNeedsCopyPopup(m_session.recoveryText().has_value());
    const RecognitionEndTexts texts = recognitionEndTexts(m_session.recoveryText().has_value(), noSpeech, truncated);
    setState(texts.state);
    setSpeechFailure(texts.speechFailure);
    storeReceipt(id, InsertionOutcome::notAttempted, target.has_value());
}

void Recorder::markIncompleteRecognition(const QUuid& id, std::optional<double> recordingSeconds)
{
    if (m_preview.lastText().trimmed().isEmpty())
        return;
    const CaptureResult partial
        = recognisedCapture(id, m_preview.lastText(), m_session.captureBegan(), kIncompleteRecognition, m_session.captureLocale(), recordingSeconds);
    setPreviewText(m_preview.lastText());
    setPreviewID(id, m_session.captureBegan());
    setRecovery(m_preview.lastText(), false);
    m_session.pendingResult().reset();
    (void)requireRecoveryUnlessCommitted(QPointer<Recorder>(this), partial);
}

QCoro::Task<void> Recorder::requireRecoveryUnlessCommitted(QPointer<Recorder> self, CaptureResult partial)
{
    const LibraryWriteResult committed = co_await self->m_services.store.commitDictation(partial);
    if (!committed && self && self->m_preview.previewID() == partial.id && self->m_session.recoveryText() == partial.text)
        self->setRecovery(partial.text, true);
}

void Recorder::stopAudio()
{
    // The tap goes at once, so no buffer reaches the closed feed; the engine stops on its worker.
    if (m_engine)
        (void)AudioEngineCalls::stop(m_engine, lcRecognition());
    releaseMicrophone();
    if (m_feed)
        m_feed->close();
    if (m_request)
        m_request->endAudio();
}

void Recorder::endCapture()
{
    stopAudio();
    if (m_task)
        m_task->cancel();
    dropNewerEngine();
    m_engine.reset();
    m_request.reset();
    m_task.reset();
    m_feed.reset();
}

void Recorder::storeReceipt(const QUuid& id, InsertionOutcome outcome, bool hasTarget)
{
    if (auto receipt = m_services.receipt.serialized(id, outcome, hasTarget, m_capturePerformance.get()))
        DeliveryReceipt::store(std::move(*receipt), m_services.defaults, clock().date());
}

} // namespace cantomelle
