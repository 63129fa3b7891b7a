/*
 * Ends a dictation once the recogniser has delivered its last result or failed, and decides
 * whether the recogniser's text or the recorded backup audio supplies the words. While recording
 * goes on, continueForBackup may absorb the end and leave the microphone open. Otherwise
 * recognitionFinished passes the text to finish, or completeRecognition saves partial text, tears
 * the capture down and either starts the online backup or shows how it ended. Both wait for a
 * pending stop destination and draw a new generation before the teardown, so late callbacks no
 * longer match.
 */
#include "dictation/Recorder.h"

#include "dictation/BackupAudio.h"
#include "dictation/CapturePerformance.h"
#include "dictation/RecognitionFeed.h"
#include "dictation/RecognisedCapture.h"
#include "dictation/RecognitionEndTexts.h"
#include "dictation/SpeechFailureText.h"
#include "input/panel/RecordingSounds.h"
#include "input/shortcuts/InputDiagnostics.h"
#include "runtime/Clock.h"
#include "runtime/Logging.h"
#include "runtime/UserDefaults.h"
#include "store/LibraryStore.h"

namespace cantomelle {

namespace {

using End = DeliveryReceipt::RecognitionEnd;

bool isSpeechRecognitionDomain(const QString& domain)
{
    return domain == SpeechEngineError::lsrDomain || domain == SpeechEngineError::assistantDomain;
}

const QString kIncompleteRecognition = QStringLiteral("original:incompleteRecognition");

} // namespace

// Once the dictation runs on the backup alone, a late final result from the recogniser must not
// end the recording, so it is dropped like one from an older generation.
void Recorder::handleFinalResult(const QUuid& generation)
{
    if (generation != m_session.generation() || m_engines->backupOnly())
        return;
    if (m_session.recording()) {
        // The engine ended before the user pressed Stop.
        if (continueForBackup(End::earlyFinal))
            return;
        m_services.receipt.mark(DeliveryReceipt::Stage::stopped, m_session.captureID());
        // completeRecognition returns at once while the session still records, so the session has
        // to leave that state first.
        m_session.beginFinishing(std::nullopt);
        m_services.sounds.playCue(RecordingCue::stop);
        completeRecognition(generation, End::earlyFinal, std::nullopt, false);
        return;
    }
    m_services.receipt.end(End::final, m_session.captureID());
    recognitionFinished(generation);
}

// Takes no generation and so acts on whatever dictation is current. The backup is tried first;
// without it, an error with no capture cancels, and one with a capture goes through
// completeRecognition.
void Recorder::handleRecognitionError(const SpeechEngineError& error)
{
    // Written on each error, so one with another domain or code clears a flag set earlier.
    m_session.setNeedsDictationSettings(error.domain == SpeechEngineError::lsrDomain && error.code == 201);
    const bool speechDomain = isSpeechRecognitionDomain(error.domain);
    qCWarning(lcRecognition(), "Recognition failed domain=%s code=%lld",
        speechDomain ? qUtf8Printable(error.domain) : "other", static_cast<long long>(error.code));
    if (continueForBackup(End::error))
        return;
    // completeRecognition does nothing without a capture ID, so the session is cancelled here.
    // Passing no notice clears an earlier one.
    if (!m_session.captureID()) {
        cancel(speechFailureMessage(error));
        setSpeechFailure(speechEngineNeedsRestart(error) ? std::optional(speechRestartNotice()) : std::nullopt);
        return;
    }
    if (m_session.recording()) {
        if (m_destination->captureAutomatic() && m_closures.captureTarget)
            readDestinationAfterRecording(false, std::nullopt);
        m_services.receipt.mark(DeliveryReceipt::Stage::stopped, m_session.captureID());
        m_services.sounds.playCue(RecordingCue::stop);
    }
    m_session.beginFinishing(std::nullopt);
    m_services.receipt.setRecognitionError(error.code, speechDomain, m_session.captureID());
    // The generation is taken now, so a dictation that was left while its destination was being
    // read is not completed afterwards.
    afterStopDestination([this, generation = m_session.generation(), error] {
        // Domain and code must both match for noSpeech: code 1110 from lsrDomain still counts as a
        // plain failure.
        completeRecognition(generation, End::error, std::nullopt,
            error.domain == SpeechEngineError::assistantDomain && error.code == 1110);
        // Has to follow completeRecognition, which sets its own notice; the restart notice then
        // replaces it. Where no failure is set, none is added.
        if (m_session.speechFailure() && speechEngineNeedsRestart(error))
            setSpeechFailure(speechRestartNotice());
    });
}

void Recorder::recognitionFinished(const QUuid& generation)
{
    if (generation != m_session.generation())
        return;
    // Queues itself again until the destination is known; the generation is then checked anew at
    // the top.
    if (m_stopDestination) {
        afterStopDestination([this, generation] { recognitionFinished(generation); });
        return;
    }
    const std::optional<double> recordingSeconds = m_session.recordingClock().elapsedSeconds(clock().now());
    // A blank final result after a long silence from the recogniser is a failure to hear,
    // which the backup may still mend.
    const bool emptyFinalNeedsBackup
        = !m_engines->recognizerResponded() && recordingSeconds && *recordingSeconds >= 1.5 && m_preview.lastText().trimmed().isEmpty();
    // With no response from the recogniser and blank text, a recording of 1.5 seconds goes to the
    // backup and one of 1.4 seconds does not. An unknown length does not either.
    if (m_engines->backupOnly() || emptyFinalNeedsBackup) {
        m_session.beginFinishing(std::nullopt);
        completeRecognition(generation, m_backupRecognitionEnd, std::nullopt, false);
        return;
    }
    m_services.diagnostics.record(InputDiagnosticEvent::recognitionFinished, m_session.captureID().value_or(QUuid()));
    m_speculationTimer.reset();
    // From here callbacks that carry the old generation are ignored, including those that
    // endCapture may set off by cancelling the engines.
    m_session.drawGeneration();
    m_stopTimer.reset();
    endCapture();
    setRecording(false);

    // start uses the generation as the capture ID, so the fallback gives the same value.
    const QUuid id = m_session.captureID().value_or(generation);
    const double createdAt = m_session.captureBegan();
    const std::optional<Target> target = m_destination->target();
    m_destination->forgetInitialTarget();
    m_engines->setBackupOnly(false);
    m_services.backupAudio->reset();
    finish(m_preview.lastText(), id, createdAt, target, m_session.captureLocale(), recordingSeconds);
}

// True tells the caller that the recording goes on and that it must leave the session alone. The
// backup must have been recording from the start, or it would lack the first words.
bool Recorder::continueForBackup(DeliveryReceipt::RecognitionEnd end)
{
    if (!m_session.recording() || !m_session.captureID() || !m_microphone->backupCapturedFromStart()
        || !SpeechBackupSetting::ready(m_services.defaults, m_closures))
        return false;
    // Kept until the recording really stops, when recognitionFinished passes it to
    // completeRecognition as the reason.
    m_backupRecognitionEnd = end;
    m_engines->switchToBackupOnly();
    m_speculationTimer.reset();
    cancelSpeculativeResult();
    setState(DictationSession::listeningState(m_session.activeInputName(), m_engines->backupOnly()));
    qCInfo(lcRecognition(), "Speech request ended before Stop; still recording for the backup reason=%s",
        qUtf8Printable(rawValue(end)));
    return true;
}

// Needs a current generation, a stopped recording and a capture ID; otherwise it does nothing, so
// a second call for the same dictation has no effect once the generation has changed.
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
    // Runs before the teardown, so the words heard so far are offered for recovery whatever
    // becomes of the backup. The texts chosen at the end depend on that recovery text.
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
    // Audio handed in by the caller wins over the recorder's own. Both this and the truncated flag
    // are read before the backup is reset below.
    if (backupAudioUsable())
        backup = audio ? std::move(audio) : m_services.backupAudio->wavData();
    const bool truncated = m_services.backupAudio->truncated();
    // A full backup outranks the reason passed in: an error with truncated audio is noted as
    // audioLimit.
    m_services.receipt.end(truncated ? End::audioLimit : end, id);
    m_engines->setBackupOnly(false);
    m_services.backupAudio->reset();

    // Returns with the session still busy and its capture ID still set, as the delivery goes on;
    // the clean-up below is for an end without a backup.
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

// Blank text leaves the preview and the recovery untouched. Otherwise the text is shown at once as
// optional recovery, and a failed save makes it required.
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
    // By the time the save fails, the preview may show another dictation or the recovery text may
    // have changed. Then this older text must not replace it.
    if (!committed && self && self->m_preview.previewID() == partial.id && self->m_session.recoveryText() == partial.text)
        self->setRecovery(partial.text, true);
}

void Recorder::stopAudio()
{
    m_microphone->stopEngine();
    m_engines->endInput();
}

// Cancels the recogniser as well as ending its input, so no further result is expected from it;
// callers work from the text already in the preview.
void Recorder::endCapture()
{
    stopAudio();
    m_engines->cancelAll();
    m_microphone->forgetEngine();
}

void Recorder::storeReceipt(const QUuid& id, InsertionOutcome outcome, bool hasTarget)
{
    // Without a serialized receipt nothing is written, and the one stored before stays.
    if (auto receipt = m_services.receipt.serialized(id, outcome, hasTarget, m_microphone->capturePerformance().get()))
        DeliveryReceipt::store(std::move(*receipt), m_services.defaults, clock().date());
}

} // namespace cantomelle
