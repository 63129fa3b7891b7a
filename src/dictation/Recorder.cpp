/*
 * Wires the parts of a dictation together and handles the toggle and the cancel that reach across
 * them. The constructor builds each part after those it takes by reference, and all of them share
 * one session, whose changes come out as this object's signal. The toggle chooses between start
 * and stop from the session's flags. Cancel first makes running work stale, then stops the tasks,
 * the microphone and the engines, and last saves what was said and resets the session.
 */
#include "dictation/Recorder.h"

#include "dictation/AudioMeter.h"
#include "dictation/BackupAudio.h"
#include "dictation/CapturePerformance.h"
#include "dictation/LiveText.h"
#include "dictation/PreviewTextChecks.h"
#include "dictation/RecognitionFeed.h"
#include "dictation/StoppedDictationFile.h"
#include "input/shortcuts/InputDiagnostics.h"
#include "personalize/SpeechHints.h"
#include "recordingfeedback/RecordingSounds.h"
#include "runtime/Clock.h"
#include "runtime/LocaleNames.h"
#include "runtime/Logging.h"
#include "runtime/UserDefaults.h"
#include "store/LibraryStore.h"
#include "store/SpeechPriority.h"

namespace cantomelle {

namespace {

const QString kCancelledState = QStringLiteral("cancelled");

} // namespace

Recorder::Recorder(RecorderServices services, RecorderClosures closures, QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_closures(std::move(closures)),
      m_speculationControl(std::make_unique<SpeculationControl>(m_services)),
      m_preview(m_services, m_session, *m_speculationControl)
{
    m_session.setNotifier([this] { Q_EMIT changed(); });
    if (m_services.stoppedDictations) {
        // The callback holds the file itself and a guarded pointer to the store, so it does not
        // depend on the recorder.
        m_session.setCaptureEnded(
            [file = m_services.stoppedDictations, store = QPointer<LibraryStore>(&m_services.store)](
                const QUuid& id) { (void)file->forget(id, store); });
    }
    m_destination = std::make_unique<DictationDestination>(m_services, m_closures, m_session);
    // The base is private, so the conversion has to happen here inside the class; std::make_unique
    // could not do it.
    MicrophoneEvents& microphoneEvents = *this;
    m_engines = std::make_unique<SpeechEngines>(m_services, m_closures, m_session, m_preview, *m_speculationControl);
    m_microphone = std::make_unique<MicrophoneCapture>(m_services, m_session, *m_engines, microphoneEvents);
    m_corrections = std::make_unique<CorrectionFollowUp>(m_services, m_closures, m_session, m_preview);
    m_delivery = std::make_unique<DictationDelivery>(
        m_services, m_closures, m_session, m_preview, *m_destination, *m_microphone, *m_corrections);
    m_finishing = std::make_unique<FinishingPipeline>(
        m_services, m_closures, m_session, m_preview, *m_destination, *m_speculationControl, *m_delivery);
    m_backup = std::make_unique<OnlineBackup>(
        m_services, m_closures, m_session, *m_destination, *m_microphone, *m_finishing, *m_delivery);
    m_stopSide = std::make_unique<DictationStop>(m_services, m_closures, m_session, m_preview, *m_destination,
        *m_engines, *m_microphone, *m_speculationControl, *m_backup, *m_finishing, *m_delivery,
        [this](const QString& reason) { cancel(reason); });
    // The engines and the stop side need each other: the stop side takes the engines when built,
    // and the engines learn of it only now.
    m_engines->setEvents(*m_stopSide);
    connect(&m_services.store, &LibraryStore::changed, this, [this] { m_delivery->releaseRecoveryOnceSaved(); });
}

Recorder::~Recorder() = default;

void Recorder::setCleanupHooks(RecorderCleanupHooks hooks)
{
    // Passed on as a copy before the final cleanup hook is moved out below.
    m_speculationControl->setHooks(hooks);
    FinishingPipeline::FinalCleanup finalCleanup;
    if (hooks.finalCleanup) {
        // The guarded pointer becomes null once the recorder is gone, so the hook must allow for a
        // null recorder.
        finalCleanup = [self = QPointer<Recorder>(this), run = std::move(hooks.finalCleanup)](FinalCleanupJob job,
                           CancelToken token) { return run(self, std::move(job), std::move(token)); };
    }
    // Without a hook this sets an empty function, which replaces one set earlier.
    m_finishing->setFinalCleanup(std::move(finalCleanup));
}

void Recorder::toggle()
{
    m_services.diagnostics.record(InputDiagnosticEvent::toggle);
    // While a start is still under way a press is recorded but does nothing more; only a press
    // during finishing is explained to the user.
    if (m_session.recording())
        stop(true);
    else if (!m_session.busy())
        start();
    else if (!m_session.starting()) {
        qCInfo(lcRecognition(), "Toggle ignored: the last dictation is finishing");
        m_session.explainIgnoredPress();
    }
}

void Recorder::cancel(const QString& reason)
{
    m_speculationControl->cancelEditing();
    // The start cue plays once the microphone captures, before the dictation listens.
    const bool wasRecording = m_session.recording() || m_microphone->capturesHeld();
    // Drawn before anything is stopped, so a step that resumes during the teardown already finds
    // its generation outdated.
    m_session.drawGeneration();
    m_backup->cancel();
    m_finishing->cancelCleanup();
    m_stopSide->cancel();
    m_speculationControl->stop();
    m_speculationControl->cancelSpeculativeResult();
    m_speculationControl->forgetPreparedSession();
    m_speculationControl->resetTail();

    m_microphone->stopEngine();
    m_engines->endInput();
    m_engines->cancelAll();
    m_microphone->forgetEngine();
    // Decided from the state read at the top, since by now the microphone has been stopped and
    // forgotten.
    if (wasRecording)
        m_services.sounds.playCue(RecordingCue::stop);

    m_session.becomeIdle(reason);
    m_finishing->forgetPreparedSession();

    // The words spoken so far reach the history when retention and privacy allow.
    if (auto pending = std::exchange(m_session.pendingResult(), std::nullopt)) {
        // The exchange has already emptied the session's slot, so a second cancel cannot commit
        // the same words again.
        pending->cleanupState = kCancelledState;
        (void)m_services.store.commitDictation(*pending); // queued; nothing waits for it
    }
    m_session.setCaptureID(std::nullopt);
    m_destination->forgetTargets();
    // The popup needs both a required recovery and a text to copy; a cancel without them does not
    // ask for it.
    if (m_session.requiresRecovery() && m_session.recoveryText())
        setNeedsCopyPopup(true);
}

} // namespace cantomelle
