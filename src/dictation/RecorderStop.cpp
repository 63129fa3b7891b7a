#include "dictation/Recorder.h"

#include "dictation/AutomaticRouteRefresh.h"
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

std::optional<double> Recorder::RecordingClock::elapsedSeconds(Seconds now)
{
    if (elapsed)
        return elapsed;
    if (!began)
        return std::nullopt;
    const double seconds = (now - *began).count();
    if (!std::isfinite(seconds) || seconds <= 0 || seconds > 86400)
        return std::nullopt;
    elapsed = seconds;
    return seconds;
}

void Recorder::stop(bool playSound)
{
    if (!m_recording)
        return;
    setRecording(false);
    setBusy(true);
    setState(kFinishing);
    m_speculationTimer.reset();
    m_services.diagnostics.record(InputDiagnosticEvent::stopped, m_captureID.value_or(QUuid()));
    m_services.receipt.mark(DeliveryReceipt::Stage::stopped, m_captureID);

    const std::optional<double> recordingSeconds = m_recordingClock.elapsedSeconds(clock().now());
    const Seconds stopInstant = clock().now();

    stopAudio();
    // Finished, not cancelled: the older engine still delivers its final result.
    if (m_task)
        m_task->finish();
    if (playSound)
        m_services.sounds.playCue(RecordingCue::stop);

    m_target = captureStopTarget();
    refreshAutomaticRoute(m_target, true);
    m_initialTarget.reset();
    m_initialField.reset();
    if (m_captureID)
        writeStopCheckpoint(*m_captureID, recordingSeconds);

    if (m_transcription) {
        spawnDetached([self = QPointer<Recorder>(this), transcription = m_transcription,
                          generation = m_generation]() -> QCoro::Task<void> {
            if (self)
                co_await self->finishNewerEngine(transcription, generation);
        });
    }

    const bool quick = m_backupOnly || (!m_recognizerResponded && backupAudioUsable() && !m_transcription);
    m_stopTimer = spawn([self = QPointer<Recorder>(this), stopInstant, quick, generation = m_generation](
                            CancelToken token) -> QCoro::Task<void> {
        co_await awaitLastWords(self, stopInstant, quick, generation, token);
    });
}

std::optional<Target> Recorder::captureStopTarget()
{
    bool blocked = false;
    std::optional<Target> target;
    if (m_captureID && m_closures.captureTarget)
        target = m_closures.captureTarget(*m_captureID, [&blocked] { blocked = true; });
    m_targetBlockedBySecureInput = blocked;
    return target;
}

void Recorder::writeStopCheckpoint(const QUuid& id, std::optional<double> recordingSeconds)
{
    // A protected destination gets the words exactly as recognised.
    const bool keepsSpaces = m_captureAutomatic && m_capturedAutomaticRoute.isProtected;
    const QString text = keepsSpaces ? m_lastText : m_lastText.trimmed();
    if (text.trimmed().isEmpty())
        return;
    const CaptureResult pending
        = recognisedCapture(id, text, m_captureBegan, QStringLiteral("pending"), m_captureLocale, recordingSeconds);
    m_pendingResult = pending;
    // Queued in order with the writes after it; nothing waits for it.
    (void)m_services.store.writeDictationCheckpoint(pending);
    setPreviewText(text);
    setPreviewID(id, m_captureBegan);
}

QCoro::Task<void> Recorder::awaitLastWords(
    QPointer<Recorder> self, Seconds stopInstant, bool quick, QUuid generation, CancelToken token)
{
    const auto waiting = [&] { return self && self->m_generation == generation && self->m_busy; };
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

bool Recorder::isFinishingAfterStop(const QUuid& generation) const
{
    return m_generation == generation && m_busy && !m_recording && m_captureID;
}

bool Recorder::finishWithBackupIfReady(const QUuid& generation)
{
    if (!isFinishingAfterStop(generation) || !backupAudioUsable())
        return false;
    auto wav = m_services.backupAudio->wavData();
    if (!wav)
        return false;
    completeRecognition(generation, DeliveryReceipt::RecognitionEnd::timeout, std::move(wav), false);
    return true;
}

void Recorder::finishAfterLastWordsTimeout(const QUuid& generation)
{
    if (isFinishingAfterStop(generation))
        completeRecognition(generation, DeliveryReceipt::RecognitionEnd::timeout, std::nullopt, false);
}

AutomaticRoute Recorder::resolveCapturedRoute(const CleanupContext& context) const
{
    return m_closures.resolveAutomaticRoute ? m_closures.resolveAutomaticRoute(m_capturedAppStyles, context)
                                            : AutomaticRoute {};
}

void Recorder::refreshAutomaticRoute(const std::optional<Target>& destination, bool refresh)
{
    if (!m_captureAutomatic)
        return;
    AutomaticRouteRefresh routes { m_initialTarget, m_initialField,
        [this] { return m_closures.readFocusedField ? m_closures.readFocusedField() : std::nullopt; },
        [this](const CleanupContext& context) { return resolveCapturedRoute(context); } };
    m_capturedAutomaticRoute = routes.routeFor(destination, refresh);
}

} // namespace cantomelle
