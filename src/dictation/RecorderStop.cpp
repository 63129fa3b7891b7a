#include "dictation/Recorder.h"

#include "dictation/BackupAudio.h"
#include "dictation/RecognitionFeed.h"
#include "dictation/RecognisedCapture.h"
#include "input/panel/RecordingSounds.h"
#include "input/shortcuts/InputDiagnostics.h"
#include "runtime/Clock.h"
#include "store/LibraryStore.h"

namespace cantomelle {

namespace {

const QString kFinishing = QStringLiteral("Finishing…");
const QString kFinishingRemainingWords = QStringLiteral("Finishing remaining words…");

} // namespace

void Recorder::stop(bool playSound)
{
    if (!m_session.recording())
        return;
    m_session.beginFinishing(kFinishing);
    m_speculationTimer.reset();
    m_services.diagnostics.record(InputDiagnosticEvent::stopped, m_session.captureID().value_or(QUuid()));
    m_services.receipt.mark(DeliveryReceipt::Stage::stopped, m_session.captureID());

    const std::optional<double> recordingSeconds = m_session.recordingClock().elapsedSeconds(clock().now());
    const Seconds stopInstant = clock().now();

    stopAudio();
    // Finished, not cancelled: the older engine still delivers its final result.
    m_engines->finishAtStop();
    if (playSound)
        m_services.sounds.playCue(RecordingCue::stop);

    // The words are safe before anything waits on another application: a crash while the
    // destination is read again must not lose them.
    if (m_session.captureID())
        writeStopCheckpoint(*m_session.captureID(), recordingSeconds);
    readDestinationAfterRecording(true, recordingSeconds);

    m_engines->finishNewerEngineAtStop();

    const bool quick = m_engines->backupOnly()
        || (!m_engines->recognizerResponded() && backupAudioUsable() && !m_engines->transcription());
    m_stopTimer = spawn([self = QPointer<Recorder>(this), stopInstant, quick, generation = m_session.generation()](
                            CancelToken token) -> QCoro::Task<void> {
        co_await awaitLastWords(self, stopInstant, quick, generation, token);
    });
}

void Recorder::readDestinationAfterRecording(bool atStop, std::optional<double> recordingSeconds)
{
    if (m_stopDestination)
        m_stopDestination->cancel();
    const CancelToken token;
    m_stopDestination = token;
    // Runs at once up to its first wait, so a destination that answers at once is known
    // before Stop returns.
    (void)readStopDestination(QPointer<Recorder>(this), m_session.generation(), atStop, recordingSeconds, token);
}

QCoro::Task<void> Recorder::readStopDestination(QPointer<Recorder> self, QUuid generation, bool atStop,
    std::optional<double> recordingSeconds, CancelToken token)
{
    const auto current = [&] { return self && self->m_session.generation() == generation; };
    std::optional<Target> target;
    if (current() && self->m_session.captureID() && (atStop || self->m_destination->captureAutomatic()))
        target = co_await DictationDestination::captureTargetFor(
            self->m_destination.get(), *self->m_session.captureID(), atStop);
    else if (current() && atStop)
        self->m_destination->clearSecureInputBlock();
    if (current()) {
        if (atStop)
            self->m_destination->setTarget(target);
        co_await DictationDestination::refreshAutomaticRoute(self->m_destination.get(), target, atStop);
    }
    if (current() && atStop) {
        self->m_destination->forgetInitialTarget();
        if (self->m_session.captureID())
            self->writeStopCheckpoint(*self->m_session.captureID(), recordingSeconds);
    }
    // A later read replaced this one and holds the steps now.
    if (!self || token.isCancelled())
        co_return;
    self->m_stopDestination.reset();
    // The steps held back run in the order they came, each checking its own generation.
    for (auto& step : std::exchange(self->m_afterStopDestination, {}))
        step();
}

void Recorder::afterStopDestination(std::function<void()> step)
{
    if (m_stopDestination)
        m_afterStopDestination.push_back(std::move(step));
    else
        step();
}

void Recorder::writeStopCheckpoint(const QUuid& id, std::optional<double> recordingSeconds)
{
    // A protected destination gets the words exactly as recognised.
    const bool keepsSpaces = m_destination->captureAutomatic() && m_destination->capturedAutomaticRoute().isProtected;
    const QString text = keepsSpaces ? m_preview.lastText() : m_preview.lastText().trimmed();
    if (text.trimmed().isEmpty())
        return;
    // Written again only when the destination read since changed how the words are kept.
    if (m_session.pendingResult() && m_session.pendingResult()->id == id && m_session.pendingResult()->text == text)
        return;
    const CaptureResult pending
        = recognisedCapture(id, text, m_session.captureBegan(), QStringLiteral("pending"), m_session.captureLocale(), recordingSeconds);
    m_session.pendingResult() = pending;
    // Queued in order with the writes after it; nothing waits for it.
    (void)m_services.store.writeDictationCheckpoint(pending);
    setPreviewText(text);
    setPreviewID(id, m_session.captureBegan());
}

QCoro::Task<void> Recorder::awaitLastWords(
    QPointer<Recorder> self, Seconds stopInstant, bool quick, QUuid generation, CancelToken token)
{
    const auto waiting = [&] { return self && self->m_session.generation() == generation && self->m_session.busy(); };
    co_await clock().sleepUntil(stopInstant + (quick ? quickLastWordsWait : lastWordsWait), token);
    if (!waiting())
        co_return;
    if (quick) {
        self->completeRecognition(generation, self->m_backupRecognitionEnd, std::nullopt, false);
        co_return;
    }
    if (self->finishWithBackupIfReady(generation))
        co_return;
    self->setState(kFinishingRemainingWords);
    co_await clock().sleepUntil(stopInstant + lastWordsLimit, token);
    if (self)
        self->finishAfterLastWordsTimeout(generation);
}

bool Recorder::finishWithBackupIfReady(const QUuid& generation)
{
    if (!m_session.isFinishingAfterStop(generation) || !backupAudioUsable())
        return false;
    auto wav = m_services.backupAudio->wavData();
    if (!wav)
        return false;
    completeRecognition(generation, DeliveryReceipt::RecognitionEnd::timeout, std::move(wav), false);
    return true;
}

void Recorder::finishAfterLastWordsTimeout(const QUuid& generation)
{
    if (m_session.isFinishingAfterStop(generation))
        completeRecognition(generation, DeliveryReceipt::RecognitionEnd::timeout, std::nullopt, false);
}

} // namespace cantomelle
