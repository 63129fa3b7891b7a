/*
 * Sends a recording to the speech backup and passes on the transcript or reports the failure.
 * startOnlineBackup marks the session busy, packs all the run needs into a Delivery and spawns
 * deliver, which checks the setting and the route, awaits the transcript and ends in finish or
 * reportFailure. The Delivery carries the generation drawn for it, and a run that was cancelled or
 * replaced changes nothing in the session.
 */
#include "dictation/OnlineBackup.h"

#include "dictation/BackupAudio.h"
#include "dictation/DictationDelivery.h"
#include "dictation/DictationDestination.h"
#include "dictation/DictationSession.h"
#include "dictation/FinishingPipeline.h"
#include "dictation/MicrophoneCapture.h"
#include "dictation/RecognitionHints.h"
#include "dictation/SpeechBackupSetting.h"
#include "dictation/backup/SpeechBackupError.h"
#include "runtime/Logging.h"

namespace cantomelle {

namespace {

using Kind = SpeechBackupError::Kind;

} // namespace

OnlineBackup::OnlineBackup(const RecorderServices& services, RecorderClosures& closures, DictationSession& session,
    DictationDestination& destination, MicrophoneCapture& microphone, FinishingPipeline& finishing,
    DictationDelivery& delivery)
    : m_services(services), m_closures(closures), m_session(session), m_destination(destination),
      m_microphone(microphone), m_finishing(finishing), m_delivery(delivery)
{
}

bool OnlineBackup::ready() const
{
    return SpeechBackupSetting::ready(m_services.defaults, m_closures);
}

// Needs audio captured from the start, a ready backup and at least one second of sound. At 2 bytes
// a sample and 16,000 samples a second, 32,000 bytes pass and 31,998 do not.
bool OnlineBackup::backupAudioUsable() const
{
    if (!m_microphone.backupCapturedFromStart())
        return false;
    if (!ready())
        return false;
    // 16-bit samples at 16 kHz.
    return double(m_services.backupAudio->byteCount()) / 2 / 16000 >= 1.0;
}

bool OnlineBackup::startOnlineBackup(QByteArray wav, const QUuid& id, double createdAt,
    const std::optional<Target>& target, std::optional<double> recordingSeconds)
{
    // Comes before any change to the session, so a false result leaves it as it was.
    if (!m_closures.speechBackup)
        return false;
    m_session.setSpeechFailure(std::nullopt);
    m_session.setRecording(false);
    m_session.setBusy(true);
    m_session.setState(usingBackupState);
    // Locale, hints and target are fixed here, so later changes in the session do not affect this
    // run.
    Delivery delivery { m_session.drawGeneration(), m_closures.speechBackup, std::move(wav), m_session.captureLocale(),
        recognitionHints(m_services.store, hintLimit), id, createdAt, target, recordingSeconds };
    qCInfo(lcRecognition(), "Speech backup started seconds=%ld", long(recordingSeconds.value_or(0.0)));
    // The task may outlive this object, hence the QPointer. deliver takes the Delivery by value
    // and so has its own copy across the wait.
    auto run = [self = QPointer<OnlineBackup>(this), delivery = std::move(delivery)](CancelToken token) {
        return deliver(self, delivery, std::move(token));
    };
    m_deliveryTask = spawn(std::move(run));
    return true;
}

bool OnlineBackup::current(const Delivery& delivery, const CancelToken& token) const
{
    return !token.isCancelled() && delivery.generation == m_session.generation();
}

QCoro::Task<void> OnlineBackup::deliver(QPointer<OnlineBackup> self, Delivery delivery, CancelToken token)
{
    // The run may already be cancelled or replaced when it begins, and then nothing is sent.
    if (!self || !self->current(delivery, token))
        co_return;
    std::optional<QString> transcript;
    std::exception_ptr error;
    // Checked at the time of sending, since the setting may have changed after the start. The
    // error is stored so that it takes the same path as a failed request.
    if (!SpeechBackupSetting::enabled(self->m_services.defaults)) {
        error = std::make_exception_ptr(SpeechBackupError(Kind::consentRequired));
    } else if (!self->m_closures.speechBackupRouteReady || !self->m_closures.speechBackupRouteReady()) {
        error = std::make_exception_ptr(SpeechBackupError(Kind::unavailable));
    } else {
        try {
            QCoro::Task<QString> transcribing = delivery.speechBackup(delivery.wav, delivery.locale, delivery.hints, token);
            transcript = co_await transcribing;
        } catch (...) {
            // Kept for later instead of reported here, because the check for a stale run has to
            // come first.
            error = std::current_exception();
        }
    }
    // A cancelled or replaced dictation takes no late words and no late failure.
    if (!self || !self->current(delivery, token))
        co_return;
    if (transcript) {
        self->m_finishing.finish(*transcript, delivery.id, delivery.createdAt, delivery.target, delivery.locale,
            delivery.recordingSeconds, std::nullopt, std::nullopt);
        co_return;
    }
    self->reportFailure(delivery, std::move(error));
}

void OnlineBackup::reportFailure(const Delivery& delivery, std::exception_ptr error)
{
    // Done first, so that the log, the state and the short message all describe the same refined
    // error.
    error = SpeechBackupError::refinedForSilence(error, delivery.wav);
    qCCritical(lcRecognition(), "Speech backup failed reason=%s bytes=%ld peak=%ld", SpeechBackupError::reason(error),
        long(delivery.wav.size()), long(BackupAudio::peakPercent(delivery.wav)));
    m_session.setBusy(false);
    m_session.setState(SpeechBackupError::message(error));
    m_session.setSpeechFailure(SpeechBackupError::shortMessage(error));
    m_session.setCaptureID(std::nullopt);
    m_destination.setTarget(std::nullopt);
    m_session.pendingResult().reset();
    // The popup is wanted only when there is recovery text to copy.
    m_session.setNeedsCopyPopup(m_session.recoveryText().has_value());
    // The destination's target was cleared above, so whether there was one is read from the
    // Delivery.
    m_delivery.storeReceipt(delivery.id, InsertionOutcome::notAttempted, delivery.target.has_value());
}

} // namespace cantomelle
