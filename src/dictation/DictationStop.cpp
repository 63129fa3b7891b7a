/*
 * Takes a dictation from the end of recording to its hand-over, whether Stop, an engine's final
 * result or a recognition error ends it. Stop saves the words, then runs two waits side by side:
 * the destination read and the engine's last words. Endings that arrive during the destination
 * read are queued until it is over. The first ending to get through draws a new session
 * generation, so later ones fail their generation check and do nothing. recognitionFinished gives
 * recognised words to the finishing pipeline, while completeRecognition keeps incomplete words for
 * recovery and tries the online backup.
 */
#include "dictation/DictationStop.h"

#include "dictation/BackupAudio.h"
#include "dictation/DictationDelivery.h"
#include "dictation/DictationDestination.h"
#include "dictation/DictationSession.h"
#include "dictation/FinishingPipeline.h"
#include "dictation/LivePreview.h"
#include "dictation/MicrophoneCapture.h"
#include "dictation/OnlineBackup.h"
#include "dictation/RecognisedCapture.h"
#include "dictation/RecognitionEndTexts.h"
#include "dictation/RecognitionFeed.h"
#include "dictation/SpeculationControl.h"
#include "dictation/SpeechEngines.h"
#include "dictation/SpeechFailureText.h"
#include "dictation/StoppedDictationFile.h"
#include "input/shortcuts/InputDiagnostics.h"
#include "recordingfeedback/RecordingSounds.h"
#include "runtime/Clock.h"
#include "runtime/Logging.h"
#include "store/LibraryStore.h"

namespace cantomelle {

namespace {

using End = DeliveryReceipt::RecognitionEnd;

const QString kFinishing = QStringLiteral("Finishing…");
const QString kFinishingRemainingWords = QStringLiteral("Finishing remaining words…");
// Stands where a checkpoint has "pending", so the entry of a broken-off recognition differs from
// one still being finished.
const QString kIncompleteRecognition = QStringLiteral("original:incompleteRecognition");

// Decides whether the log shows the domain by name or as "other", and goes to the receipt with the
// error code.
bool isSpeechRecognitionDomain(const QString& domain)
{
    return domain == SpeechEngineError::lsrDomain || domain == SpeechEngineError::assistantDomain;
}

} // namespace

// Everything but the moved-in cancel callback is kept by reference, so the collaborators must
// outlive this object.
DictationStop::DictationStop(const RecorderServices& services, RecorderClosures& closures, DictationSession& session,
    LivePreview& preview, DictationDestination& destination, SpeechEngines& engines, MicrophoneCapture& microphone,
    SpeculationControl& speculation, OnlineBackup& backup, FinishingPipeline& finishing, DictationDelivery& delivery,
    Cancel cancel)
    : m_services(services), m_closures(closures), m_session(session), m_preview(preview), m_destination(destination),
      m_engines(engines), m_microphone(microphone), m_speculation(speculation), m_backup(backup),
      m_finishing(finishing), m_delivery(delivery), m_cancel(std::move(cancel))
{
}

void DictationStop::cancel()
{
    m_stopTimer.reset();
    // The read finds its token cancelled and returns before it reaches the queue, so it runs none
    // of the held steps.
    if (auto reading = std::exchange(m_stopDestination, std::nullopt))
        reading->cancel();
    // Steps left here would run at the end of the next dictation's destination read.
    m_afterStopDestination.clear();
}

void DictationStop::stop(bool playSound)
{
    // A second Stop, or one that comes after an ending has closed the recording, does nothing.
    if (!m_session.recording())
        return;
    m_session.beginFinishing(kFinishing);
    m_speculation.stop();
    m_services.diagnostics.record(InputDiagnosticEvent::stopped, m_session.captureID().value_or(QUuid()));
    m_services.receipt.mark(DeliveryReceipt::Stage::stopped, m_session.captureID());

    const std::optional<double> recordingSeconds = m_session.recordingClock().elapsedSeconds(clock().now());
    // Taken before the work below, so the waits count from Stop itself: if that work takes 0.1 s,
    // the 3 s wait has 2.9 s left.
    const Seconds stopInstant = clock().now();

    // Runs at once up to its first wait.
    (void)endAudioAtStop(QPointer<DictationStop>(this), QPointer<MicrophoneCapture>(&m_microphone), m_session.generation());
    if (playSound)
        m_services.sounds.playCue(RecordingCue::stop);

    // The words are safe before anything waits on another application: a crash while the
    // destination is read again must not lose them.
    if (m_session.captureID()) {
        writeStopCheckpoint(*m_session.captureID(), recordingSeconds);
        // Must follow the checkpoint: the pending result set there tells this call that there are
        // words and the audio need not be kept.
        keepAudioWithoutWords(*m_session.captureID(), recordingSeconds);
    }
    readDestinationAfterRecording(true, recordingSeconds);

    // The wait is short when the engine has already been given up for the backup, or when the
    // recogniser has not responded, the backup audio is usable and there is no transcription.
    const bool quick = m_engines.backupOnly()
        || (!m_engines.recognizerResponded() && m_backup.backupAudioUsable() && !m_engines.transcription());
    // The handle is kept so that a cancel or an earlier ending can drop the wait.
    m_stopTimer = spawn([self = QPointer<DictationStop>(this), stopInstant, quick, generation = m_session.generation()](
                            CancelToken token) -> QCoro::Task<void> {
        co_await awaitLastWords(self, stopInstant, quick, generation, token);
    });
}

QCoro::Task<void> DictationStop::endAudioAtStop(
    QPointer<DictationStop> self, QPointer<MicrophoneCapture> microphone, QUuid generation)
{
    co_await MicrophoneCapture::stopEngineAfterDelivery(microphone);
    // A cancel meanwhile ended the engines already.
    if (!self || self->m_session.generation() != generation)
        co_return;
    self->m_engines.endInput();
    // Finished, not cancelled: the older engine still delivers its final result.
    self->m_engines.finishAtStop();
    self->m_engines.finishNewerEngineAtStop();
}

void DictationStop::readDestinationAfterRecording(bool atStop, std::optional<double> recordingSeconds)
{
    // The older read returns without touching the queue, so the held steps wait for the newest
    // read and run once.
    if (m_stopDestination)
        m_stopDestination->cancel();
    const CancelToken token;
    // Set before the read starts, because a read that ends at once clears it. Set afterwards, it
    // would stay behind with no read left to clear it, and the held steps would never run.
    m_stopDestination = token;
    // Runs at once up to its first wait, so a destination that answers at once is known
    // before Stop returns.
    (void)readStopDestination(QPointer<DictationStop>(this), m_session.generation(), atStop, recordingSeconds, token);
}

QCoro::Task<void> DictationStop::readStopDestination(QPointer<DictationStop> self, QUuid generation, bool atStop,
    std::optional<double> recordingSeconds, CancelToken token)
{
    // Asked again after each wait, since the object may be gone or the dictation replaced by then.
    const auto current = [&] { return self && self->m_session.generation() == generation; };
    std::optional<Target> target;
    // At Stop a capture ID is enough; after an error the target is read only for a dictation with
    // automatic capture.
    if (current() && self->m_session.captureID() && (atStop || self->m_destination.captureAutomatic()))
        target = co_await DictationDestination::captureTargetFor(
            &self->m_destination, *self->m_session.captureID(), atStop);
    else if (current() && atStop)
        self->m_destination.clearSecureInputBlock();
    if (current()) {
        if (atStop)
            self->m_destination.setTarget(target);
        co_await DictationDestination::refreshAutomaticRoute(&self->m_destination, target, atStop);
    }
    if (current() && atStop) {
        self->m_destination.forgetInitialTarget();
        // The refreshed route may have changed whether the destination is protected, and with it
        // whether the outer spaces are kept. An unchanged text is not written twice.
        if (self->m_session.captureID())
            self->writeStopCheckpoint(*self->m_session.captureID(), recordingSeconds);
    }
    // A later read replaced this one and holds the steps now.
    if (!self || token.isCancelled())
        co_return;
    // Cleared before the steps run; otherwise recognitionFinished and completeRecognition would
    // take the read as still going and queue themselves again.
    self->m_stopDestination.reset();
    // The steps held back run in the order they came, each checking its own generation.
    for (auto& step : std::exchange(self->m_afterStopDestination, {}))
        step();
}

void DictationStop::afterStopDestination(std::function<void()> step)
{
    if (m_stopDestination)
        m_afterStopDestination.push_back(std::move(step));
    else
        step();
}

void DictationStop::writeStopCheckpoint(const QUuid& id, std::optional<double> recordingSeconds)
{
    // A protected destination gets the words exactly as recognised.
    const bool keepsSpaces = m_destination.captureAutomatic() && m_destination.capturedAutomaticRoute().isProtected;
    // Recognised words " hello " stay as they are for a protected destination and become "hello"
    // for others.
    const QString text = keepsSpaces ? m_preview.lastText() : m_preview.lastText().trimmed();
    // Tested on trimmed text in both cases, so spaces alone make no entry even for a protected
    // destination.
    if (text.trimmed().isEmpty())
        return;
    // Written again only when the destination read since changed how the words are kept.
    if (m_session.pendingResult() && m_session.pendingResult()->id == id && m_session.pendingResult()->text == text)
        return;
    const CaptureResult pending
        = recognisedCapture(id, text, m_session.captureBegan(), QStringLiteral("pending"), m_session.captureLocale(), recordingSeconds);
    // Set before the write is queued, so the comparison above and keepAudioWithoutWords can rely
    // on it without waiting for the store.
    m_session.pendingResult() = pending;
    // Queued in order with the writes after it; nothing waits for it.
    (void)m_services.store.writeDictationCheckpoint(pending);
    m_preview.setPreviewText(text);
    m_preview.setPreviewID(id, m_session.captureBegan());
}

void DictationStop::keepAudioWithoutWords(const QUuid& id, std::optional<double> recordingSeconds)
{
    // The file service is optional; without it the audio is not kept. A pending result means the
    // words are already in a checkpoint.
    if (!m_services.stoppedDictations || m_session.pendingResult())
        return;
    std::optional<QByteArray> wav = heldAudio();
    if (!wav)
        return;
    StoppedDictation stopped { id, m_session.captureBegan(), m_session.captureLocale(), recordingSeconds,
        std::move(*wav) };
    // Queued on the file's worker; nothing waits for it.
    (void)m_services.stoppedDictations->keep(std::move(stopped));
}

std::optional<QByteArray> DictationStop::heldAudio() const
{
    // The backup recording counts only if it ran from the start, since otherwise the first words
    // would be missing from it.
    if (m_microphone.backupCapturedFromStart() && m_services.backupAudio->byteCount() > 0)
        return m_services.backupAudio->wavData();
    // The newer engine has not answered yet, so the feed still holds what it was given.
    const std::shared_ptr<RecognitionFeed>& feed = m_engines.feed();
    if (!feed || !feed->holdsReplay())
        return std::nullopt;
    // A separate recording turns the replayed buffers into a WAV and leaves the shared backup
    // audio untouched.
    BackupAudio replayed(RecognitionFeed::replaySeconds, m_services.makeConverter);
    for (const AudioBufferPtr& buffer : feed->replayBuffers())
        replayed.append(*buffer);
    return replayed.wavData();
}

QCoro::Task<void> DictationStop::awaitLastWords(
    QPointer<DictationStop> self, Seconds stopInstant, bool quick, QUuid generation, CancelToken token)
{
    // The session must also still be busy, as the same generation alone does not show that an
    // ending is awaited.
    const auto waiting = [&] { return self && self->m_session.generation() == generation && self->m_session.busy(); };
    // Counted from Stop, a quick wait completes at 0.3 s. Otherwise the backup is tried at 3 s
    // and, if it has no usable audio, the engine has until 15 s.
    co_await clock().sleepUntil(stopInstant + (quick ? quickLastWordsWait : lastWordsWait), token);
    if (!waiting())
        co_return;
    if (quick) {
        self->completeRecognition(generation, self->m_backup.recognitionEnd(), std::nullopt, false);
        co_return;
    }
    if (self->finishWithBackupIfReady(generation))
        co_return;
    self->m_session.setState(kFinishingRemainingWords);
    co_await clock().sleepUntil(stopInstant + lastWordsLimit, token);
    // Only the object is checked here; finishAfterLastWordsTimeout checks the generation itself.
    if (self)
        self->finishAfterLastWordsTimeout(generation);
}

bool DictationStop::finishWithBackupIfReady(const QUuid& generation)
{
    if (!m_session.isFinishingAfterStop(generation) || !m_backup.backupAudioUsable())
        return false;
    // Built before anything is ended, so a failure here leaves the dictation as it was and the
    // wait goes on to its limit.
    auto wav = m_services.backupAudio->wavData();
    if (!wav)
        return false;
    completeRecognition(generation, DeliveryReceipt::RecognitionEnd::timeout, std::move(wav), false);
    return true;
}

void DictationStop::finishAfterLastWordsTimeout(const QUuid& generation)
{
    if (m_session.isFinishingAfterStop(generation))
        completeRecognition(generation, DeliveryReceipt::RecognitionEnd::timeout, std::nullopt, false);
}

void DictationStop::handleFinalResult(const QUuid& generation)
{
    // In backup-only mode the engine's end has already been dealt with, and a late final result
    // must not end the recording.
    if (generation != m_session.generation() || m_engines.backupOnly())
        return;
    if (m_session.recording()) {
        // The engine ended before the user pressed Stop.
        if (continueForBackup(End::earlyFinal))
            return;
        m_services.receipt.mark(DeliveryReceipt::Stage::stopped, m_session.captureID());
        // Has to come before completeRecognition, which returns at once while the session is
        // recording.
        m_session.beginFinishing(std::nullopt);
        m_services.sounds.playCue(RecordingCue::stop);
        // An early final is treated as incomplete: its words go to recovery and not to the
        // finishing pipeline.
        completeRecognition(generation, End::earlyFinal, std::nullopt, false);
        return;
    }
    m_services.receipt.end(End::final, m_session.captureID());
    recognitionFinished(generation);
}

void DictationStop::handleRecognitionError(const SpeechEngineError& error)
{
    // Set for each error, so a different one clears the flag, and set before the backup check, so
    // it holds even when recording goes on.
    m_session.setNeedsDictationSettings(error.domain == SpeechEngineError::lsrDomain && error.code == 201);
    const bool speechDomain = isSpeechRecognitionDomain(error.domain);
    qCWarning(lcRecognition(), "Recognition failed domain=%s code=%lld",
        speechDomain ? qUtf8Printable(error.domain) : "other", static_cast<long long>(error.code));
    if (continueForBackup(End::error))
        return;
    // completeRecognition does nothing without a capture ID, so the dictation is abandoned here
    // instead.
    if (!m_session.captureID()) {
        m_cancel(speechFailureMessage(error));
        // Set after the cancel, so that the cancel cannot overwrite the notice.
        m_session.setSpeechFailure(speechEngineNeedsRestart(error) ? std::optional(speechRestartNotice()) : std::nullopt);
        return;
    }
    if (m_session.recording()) {
        // Once Stop has been pressed, the destination read belongs to it and none is started here.
        if (m_destination.captureAutomatic() && m_closures.captureTarget)
            readDestinationAfterRecording(false, std::nullopt);
        m_services.receipt.mark(DeliveryReceipt::Stage::stopped, m_session.captureID());
        m_services.sounds.playCue(RecordingCue::stop);
    }
    m_session.beginFinishing(std::nullopt);
    m_services.receipt.setRecognitionError(error.code, speechDomain, m_session.captureID());
    afterStopDestination([this, generation = m_session.generation(), error] {
        // The last argument is the noSpeech flag; it only affects which closing texts are chosen.
        completeRecognition(generation, End::error, std::nullopt,
            error.domain == SpeechEngineError::assistantDomain && error.code == 1110);
        // Replaces a failure text that is present and adds none where there is none.
        if (m_session.speechFailure() && speechEngineNeedsRestart(error))
            m_session.setSpeechFailure(speechRestartNotice());
    });
}

void DictationStop::recognitionFinished(const QUuid& generation)
{
    if (generation != m_session.generation())
        return;
    // The repeated call goes through the generation check again, so it does nothing if another
    // ending got there first.
    if (m_stopDestination) {
        afterStopDestination([this, generation] { recognitionFinished(generation); });
        return;
    }
    const std::optional<double> recordingSeconds = m_session.recordingClock().elapsedSeconds(clock().now());
    // A blank final result after a long silence from the recogniser is a failure to hear,
    // which the backup may still mend.
    const bool emptyFinalNeedsBackup
        = !m_engines.recognizerResponded() && recordingSeconds && *recordingSeconds >= 1.5 && m_preview.lastText().trimmed().isEmpty();
    // A blank result after 2 s without a response goes to the backup; after 1 s it goes on to
    // finishing with empty text.
    if (m_engines.backupOnly() || emptyFinalNeedsBackup) {
        m_session.beginFinishing(std::nullopt);
        completeRecognition(generation, m_backup.recognitionEnd(), std::nullopt, false);
        return;
    }
    m_services.diagnostics.record(InputDiagnosticEvent::recognitionFinished, m_session.captureID().value_or(QUuid()));
    // Only stopped, not cancelled as in completeRecognition: a cleanup made during speech may
    // still serve the final text.
    m_speculation.stop();
    // Drawn before the engines are cancelled, so an event they still send carries an old
    // generation and is refused.
    m_session.drawGeneration();
    m_stopTimer.reset();
    endCapture();
    m_session.setRecording(false);

    // Without a capture ID the old generation serves as the entry's identifier.
    const QUuid id = m_session.captureID().value_or(generation);
    const double createdAt = m_session.captureBegan();
    const std::optional<Target> target = m_destination.target();
    m_destination.forgetInitialTarget();
    m_engines.setBackupOnly(false);
    m_services.backupAudio->reset();
    m_finishing.finish(m_preview.lastText(), id, createdAt, target, m_session.captureLocale(), recordingSeconds,
        std::nullopt, std::nullopt);
}

bool DictationStop::continueForBackup(DeliveryReceipt::RecognitionEnd end)
{
    // Once recording has stopped, or if the backup lacks the beginning, the caller has to end the
    // dictation itself.
    if (!m_session.recording() || !m_session.captureID() || !m_microphone.backupCapturedFromStart() || !m_backup.ready())
        return false;
    // Kept for later: the completion after Stop reads this reason back for the receipt.
    m_backup.setRecognitionEnd(end);
    m_engines.switchToBackupOnly();
    m_speculation.stop();
    m_speculation.cancelSpeculativeResult();
    // Follows the switch, because the text depends on whether the engines are in backup-only mode.
    m_session.setState(DictationSession::listeningState(m_session.activeInputName(), m_engines.backupOnly()));
    qCInfo(lcRecognition(), "Speech request ended before Stop; still recording for the backup reason=%s",
        qUtf8Printable(rawValue(end)));
    return true;
}

void DictationStop::completeRecognition(
    const QUuid& generation, DeliveryReceipt::RecognitionEnd end, std::optional<QByteArray> audio, bool noSpeech)
{
    // The timer, the engine's result and an error can all lead here; the first one through changes
    // the generation and the others stop at this line.
    if (generation != m_session.generation() || m_session.recording() || !m_session.captureID())
        return;
    if (m_stopDestination) {
        afterStopDestination([this, generation, end, audio, noSpeech] { completeRecognition(generation, end, audio, noSpeech); });
        return;
    }
    const QUuid id = *m_session.captureID();
    const std::optional<double> recordingSeconds = m_session.recordingClock().elapsedSeconds(clock().now());
    const double createdAt = m_session.captureBegan();
    const std::optional<Target> target = m_destination.target();
    // Comes first because the recovery text it sets decides the popup and the closing texts below.
    markIncompleteRecognition(id, recordingSeconds);

    m_session.drawGeneration();
    m_stopTimer.reset();
    m_speculation.stop();
    m_speculation.cancelSpeculativeResult();
    m_speculation.forgetPreparedSession();
    m_speculation.resetTail();
    endCapture();
    m_destination.forgetInitialTarget();

    std::optional<QByteArray> backup;
    // A WAV handed in by the caller is used as it is; otherwise one is built here, before the
    // reset below empties the recording.
    if (m_backup.backupAudioUsable())
        backup = audio ? std::move(audio) : m_services.backupAudio->wavData();
    const bool truncated = m_services.backupAudio->truncated();
    // A recording cut at its limit is reported as that, whatever ended the recognition.
    m_services.receipt.end(truncated ? End::audioLimit : end, id);
    m_engines.setBackupOnly(false);
    m_services.backupAudio->reset();

    // If the backup starts, the session stays busy and keeps its capture ID and target; the lines
    // below are for when nothing is left to wait for.
    if (backup && m_backup.startOnlineBackup(std::move(*backup), id, createdAt, target, recordingSeconds))
        return;

    m_session.setBusy(false);
    m_session.setCaptureID(std::nullopt);
    m_destination.setTarget(std::nullopt);
    m_session.setNeedsCopyPopup(m_session.recoveryText().has_value());
    const RecognitionEndTexts texts = recognitionEndTexts(m_session.recoveryText().has_value(), noSpeech, truncated);
    m_session.setState(texts.state);
    m_session.setSpeechFailure(texts.speechFailure);
    m_delivery.storeReceipt(id, InsertionOutcome::notAttempted, target.has_value());
}

void DictationStop::markIncompleteRecognition(const QUuid& id, std::optional<double> recordingSeconds)
{
    // Blank words leave the recovery text and the pending result alone.
    if (m_preview.lastText().trimmed().isEmpty())
        return;
    const CaptureResult partial
        = recognisedCapture(id, m_preview.lastText(), m_session.captureBegan(), kIncompleteRecognition, m_session.captureLocale(), recordingSeconds);
    m_preview.setPreviewText(m_preview.lastText());
    m_preview.setPreviewID(id, m_session.captureBegan());
    // The words can be recovered at once; the flag becomes true only if the store fails to commit
    // them.
    m_session.setRecovery(m_preview.lastText(), false);
    m_session.pendingResult().reset();
    (void)requireRecoveryUnlessCommitted(QPointer<DictationStop>(this), partial);
}

QCoro::Task<void> DictationStop::requireRecoveryUnlessCommitted(QPointer<DictationStop> self, CaptureResult partial)
{
    // The object needs no check yet, as the coroutine runs at once up to this wait, inside the
    // caller's own call.
    const LibraryWriteResult committed = co_await self->m_services.store.commitDictation(partial);
    // By now another dictation may own the preview or the recovery text, and this failure must not
    // be raised against its words.
    if (!committed && self && self->m_preview.previewID() == partial.id && self->m_session.recoveryText() == partial.text)
        self->m_session.setRecovery(partial.text.toString(), true);
}

void DictationStop::stopAudio()
{
    // The microphone stops first, so nothing more is captured for an input that has ended.
    m_microphone.stopEngine();
    m_engines.endInput();
}

// Unlike endAudioAtStop this gives up any result still to come, so the words must have been read
// from the preview or be kept there.
void DictationStop::endCapture()
{
    stopAudio();
    m_engines.cancelAll();
    m_microphone.forgetEngine();
}

} // namespace cantomelle
