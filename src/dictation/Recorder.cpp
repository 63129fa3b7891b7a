#include "dictation/Recorder.h"

#include "dictation/AudioMeter.h"
#include "dictation/BackupAudio.h"
#include "dictation/CapturePerformance.h"
#include "dictation/LiveText.h"
#include "dictation/RecognitionFeed.h"
#include "dictation/PreviewTextChecks.h"
#include "input/panel/RecordingSounds.h"
#include "input/shortcuts/InputDiagnostics.h"
#include "personalize/SpeechHints.h"
#include "runtime/Clock.h"
#include "runtime/LocaleNames.h"
#include "runtime/UserDefaults.h"
#include "store/LibraryStore.h"
#include "store/SpeechPriority.h"

namespace cantomelle {

namespace {

const QString kCancelledState = QStringLiteral("cancelled");

} // namespace

void Recorder::forgetPreparedSession(const std::unique_ptr<DictationCleaner>& cleaner)
{
    if (cleaner)
        cleaner->clearPrepared();
}

Recorder::Recorder(RecorderServices services, RecorderClosures closures, QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_closures(std::move(closures)),
      m_preview(m_services, m_session, m_speculation), m_speculationGate { clock().now(), std::nullopt, 0 },
      m_correctionLearner([self = QPointer<Recorder>(this)](const QString& word) {
          return self && self->m_closures.misspelled && self->m_closures.misspelled(word);
      })
{
    m_session.setNotifier([this] { Q_EMIT changed(); });
    m_destination = std::make_unique<DictationDestination>(m_services, m_closures, m_session);
    MicrophoneEvents& microphoneEvents = *this;
    m_engines = std::make_unique<SpeechEngines>(
        m_services, m_closures, m_session, m_preview, m_speculationGate, m_speculation);
    m_microphone = std::make_unique<MicrophoneCapture>(m_services, m_session, *m_engines, microphoneEvents);
    m_backup = std::make_unique<OnlineBackup>(m_services, m_closures, *m_microphone);
    DictationStop::Steps steps;
    steps.stopSpeculation = [this] { m_speculationTimer.reset(); };
    steps.cancelSpeculativeResult = [this] { cancelSpeculativeResult(); };
    steps.forgetSpeculation = [this] {
        forgetPreparedSession(m_speculativeCleaner);
        resetTail();
    };
    steps.finish = [this](const QString& text, const QUuid& id, double createdAt, const std::optional<Target>& target,
                       const QString& locale, std::optional<double> recordingSeconds) {
        return finish(text, id, createdAt, target, locale, recordingSeconds);
    };
    steps.cancel = [this](const QString& reason) { cancel(reason); };
    m_stopSide = std::make_unique<DictationStop>(m_services, m_closures, m_session, m_preview, *m_destination,
        *m_engines, *m_microphone, *m_backup, std::move(steps));
    m_engines->setEvents(*m_stopSide);
}

Recorder::~Recorder() = default;

void Recorder::toggle()
{
    m_services.diagnostics.record(InputDiagnosticEvent::toggle);
    if (m_session.recording())
        stop(true);
    else if (!m_session.busy())
        start();
}

void Recorder::cancel(const QString& reason)
{
    const bool wasRecording = m_session.recording();
    m_session.drawGeneration();
    m_backup->cancel();
    m_cleanupTask.reset();
    m_stopSide->cancel();
    m_speculationTimer.reset();
    cancelSpeculativeResult();
    forgetPreparedSession(m_speculativeCleaner);
    resetTail();

    m_microphone->stopEngine();
    m_engines->endInput();
    m_engines->cancelAll();
    m_microphone->forgetEngine();
    if (wasRecording)
        m_services.sounds.playCue(RecordingCue::stop);

    m_session.becomeIdle(reason);
    forgetPreparedSession(m_cleaner);

    // The words spoken so far reach the history when retention and privacy allow.
    if (auto pending = std::exchange(m_session.pendingResult(), std::nullopt)) {
        pending->cleanupState = kCancelledState;
        (void)m_services.store.commitDictation(*pending); // queued; nothing waits for it
    }
    m_session.setCaptureID(std::nullopt);
    m_destination->forgetTargets();
    if (m_session.requiresRecovery() && m_session.recoveryText())
        setNeedsCopyPopup(true);
}

DictationCleaner& Recorder::cleaner()
{
    if (!m_cleaner)
        m_cleaner = std::make_unique<DictationCleaner>(m_services.languageModel);
    return *m_cleaner;
}

DictationCleaner& Recorder::speculativeCleaner()
{
    if (!m_speculativeCleaner)
        m_speculativeCleaner = std::make_unique<DictationCleaner>(m_services.languageModel);
    return *m_speculativeCleaner;
}

void Recorder::resetTail()
{
    if (m_cleanup.resetTail)
        m_cleanup.resetTail();
}

QCoro::Task<std::optional<CleanupOutcome>> Recorder::finishTail(QUuid captureID, QString text, CleanupStyle style,
    QString locale, std::optional<SpokenTakeBack::Context> takeBacks, Seconds deadline, CancelToken token)
{
    if (!m_cleanup.finishTail)
        co_return std::nullopt;
    // A copy: the hooks may be replaced while the tail finishes.
    const auto finish = m_cleanup.finishTail;
    co_return co_await finish(
        captureID, std::move(text), style, std::move(locale), std::move(takeBacks), deadline, std::move(token));
}

} // namespace cantomelle
