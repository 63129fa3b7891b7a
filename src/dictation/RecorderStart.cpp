/*
 * Takes a dictation from the key press to live listening. start refuses or resets, opens the
 * microphone at once in a held state and launches runCaptureStart, which waits for the preference,
 * the engine and the destination while audio is collected. checkPermissions then leads to
 * startMicrophone, which starts the engine and hands the held audio over. The generation drawn in
 * start marks every later step, and a step that finds it outdated stops without touching the newer
 * dictation. Failures on the way meet in failStart.
 */
#include "dictation/Recorder.h"

#include "dictation/LiveText.h"
#include "dictation/SpeechFailureText.h"
#include "input/insertion/PendingClipboardRestore.h"
#include "recordingfeedback/RecordingSounds.h"
#include "platform/SpeechAuthorization.h"
#include "runtime/Clock.h"
#include "runtime/Logging.h"
#include "runtime/UserDefaults.h"
#include "store/LibraryStore.h"

#include <QLocale>

namespace cantomelle {

namespace {

} // namespace

// The refusals come before anything is reset, so a start that is turned down leaves the last
// result and its notices in place. A missing canBeginCapture closure counts as permission.
void Recorder::start()
{
    if (m_session.busy() || m_session.recording())
        return;
    if (m_closures.canBeginCapture && !m_closures.canBeginCapture()) {
        setState(QStringLiteral("Finish the recorded note before starting dictation."));
        return;
    }
    if (m_session.requiresRecovery()) {
        setState(QStringLiteral("Copy the last result before starting another dictation."));
        return;
    }
    clearPreviousDictation();

    // One value serves as generation, capture ID and store key, which lets later callbacks be
    // matched to this dictation.
    const QUuid generation = m_session.acceptStart();

    m_services.store.beginCapture(generation);
    m_session.recordingClock() = {};
    m_services.receipt.begin(generation);
    m_services.clipboardRestore.setCurrentCapture(generation);
    m_speculationControl->beginDictation();
    // May begin a read of the writing preference, which runCaptureStart waits for before it goes
    // on.
    m_destination->snapshotWritingSettings(generation);

    m_session.setCaptureID(generation);
    m_session.setCaptureBegan(clock().date());
    // Fixed here for the whole dictation, so the engine check, the hints and the cleanup agree on
    // one language.
    m_session.setCaptureLocale(m_closures.language ? m_closures.language() : QStringLiteral("en-US"));
    m_session.pendingResult().reset();
    m_engines->setBackupOnly(false);
    const QStringList hints = recognitionHints(100);

    // Launched ahead of the microphone, so the check can proceed while the device opens;
    // chooseEngine gets its answer later.
    const OlderEngineCheck older = m_engines->launchOlderEngineCheck(m_session.captureLocale());
    // The microphone opens at once: the destination's capture may wait for the field to get
    // its focus back from the shortcut's grab, and the engine for its model, while the person
    // already speaks. What it hears is held until both have answered.
    if (!openMicrophone(generation))
        return;
    // Runs on after start has returned, so it works on copies and tests the QPointer before using
    // the recorder.
    spawnDetached([self = QPointer<Recorder>(this), generation, locale = m_session.captureLocale(), hints,
                      source = m_services.liveTranscriber, older]() -> QCoro::Task<void> {
        if (self)
            co_await self->runCaptureStart(self, generation, locale, hints, source, older);
    });
}

// Stops the speculative work of the last dictation before its gate and tail are reset, so nothing
// still running writes into the new one.
void Recorder::clearPreviousDictation()
{
    cancelCorrectionLearning();
    setNeedsCopyPopup(false);
    setSpeechFailure(std::nullopt);
    m_speculationControl->stop();
    m_speculationControl->cancelSpeculativeResult();
    m_speculationControl->forgetPreparedSession();
    m_speculationControl->resetGate();
    m_speculationControl->resetTail();
    m_session.setNeedsDictationSettings(false);
}

// A member coroutine whose recorder may be destroyed during a wait, so self is tested before any
// member is used after a co_await. The order is preference, newer engine, choice of engine,
// destination, permissions.
QCoro::Task<void> Recorder::runCaptureStart(QPointer<Recorder> self, QUuid generation, QString locale,
    QStringList hints, LiveTranscriberSource source, OlderEngineCheck olderEngine)
{
    if (m_destination->writingPreferenceRead()) {
        // The copy keeps the awaited object in this frame, whatever happens to the member during
        // the wait.
        const OneShot<> read = *m_destination->writingPreferenceRead();
        co_await read;
        if (!self || !m_session.isStartCurrent(generation))
            co_return;
    }
    const Seconds deadline = m_services.engineDeadline;
    LiveTranscriberStart::Answer newer
        = co_await LiveTranscriberStart::prepare(std::move(source), QLocale(locale), hints, deadline);
    if (!self || !m_session.isStartCurrent(generation)) {
        // This transcription has not yet been given to m_engines, so nobody else would cancel it.
        if (newer.transcription) {
            auto late = newer.transcription;
            co_await late->cancel();
        }
        co_return;
    }
    QCoro::Task<std::optional<SpeechEngines::ChoiceAnswer>> choosing
        = m_engines->chooseEngine(generation, newer, olderEngine);
    const std::optional<SpeechEngines::ChoiceAnswer> answer = co_await choosing;
    // No answer means there is nothing to go on with; a failure inside an answer is shown through
    // failStart instead.
    if (!self || !answer)
        co_return;
    if (answer->failure) {
        failStart(*answer->failure);
        if (answer->notice)
            setSpeechFailure(answer->notice);
        co_return;
    }
    const std::optional<EngineChoice> choice = answer->choice;

    QCoro::Task<std::optional<Target>> capturing = m_destination->captureStartTarget(generation);
    std::optional<Target> target = co_await capturing;
    // From here m_engines may hold this start's newer engine, so leaving has to go through
    // startWasLeft, which drops it, and not through the plain check used above.
    if (!self || startWasLeft(generation, *choice))
        co_return;
    std::optional<FocusedField> field;
    if (!target && m_destination->captureAutomatic() && m_closures.readFocusedField) {
        // The local copy keeps the closure alive while its coroutine is awaited.
        const auto readFocusedField = m_closures.readFocusedField;
        field = co_await readFocusedField();
        if (!self || startWasLeft(generation, *choice))
            co_return;
    }
    m_destination->adoptStartTarget(std::move(target), std::move(field));
    // A save from the previous dictation can fail after start made its check and turn its text
    // into required recovery. That text must then stay.
    if (!m_session.requiresRecovery()) {
        setRecovery(std::nullopt, false);
        setNeedsCopyPopup(false);
    }
    m_preview.startOver();
    checkPermissions(generation, *choice);
}

// The newer engine is dropped if m_engines still holds this start's transcription. When a later
// start has put in its own, that one is left running.
bool Recorder::startWasLeft(const QUuid& generation, const EngineChoice& choice)
{
    if (m_session.isStartCurrent(generation))
        return false;
    if (choice.kind == EngineChoice::Kind::newer && m_engines->transcription() == choice.transcription)
        m_engines->dropNewerEngine();
    return true;
}

// The backup needs the microphone permission alone. The engines need speech recognition too, which
// is asked for first; once it is granted the microphone is asked for, even if it was already
// allowed.
void Recorder::checkPermissions(const QUuid& generation, const EngineChoice& choice)
{
    SpeechAuthorization& permissions = m_services.permissions;
    const bool microphone = permissions.microphoneStatus() == AuthorizationStatus::authorized;
    if (choice.kind == EngineChoice::Kind::backupOnly) {
        qCInfo(lcRecognition(), "Speech engine gave no answer at start; recording for the backup");
        if (microphone)
            startMicrophone(generation, choice);
        else
            requestMicrophone(generation, choice);
        return;
    }
    if (microphone && permissions.speechRecognitionStatus() == AuthorizationStatus::authorized) {
        startMicrophone(generation, choice);
        return;
    }
    permissions.requestSpeechRecognition(
        [self = QPointer<Recorder>(this), generation, choice](AuthorizationStatus status) {
            postToMain([self, generation, choice, status] {
                // The answer can come long after the question, when the dictation has been
                // cancelled or replaced.
                if (!self || self->m_session.generation() != generation)
                    return;
                if (status == AuthorizationStatus::authorized)
                    self->requestMicrophone(generation, choice);
                else
                    self->failStart(
                        QStringLiteral("Speech recognition is unavailable. Install the package pocketsphinx-en-us."));
            });
        });
}

// The answer is handled on the main thread and against the generation, as with speech recognition.
// A refusal sets both the state line and the shorter notice.
void Recorder::requestMicrophone(const QUuid& generation, const EngineChoice& choice)
{
    m_services.permissions.requestMicrophone([self = QPointer<Recorder>(this), generation, choice](bool granted) {
        postToMain([self, generation, choice, granted] {
            if (!self || self->m_session.generation() != generation)
                return;
            if (granted) {
                self->startMicrophone(generation, choice);
                return;
            }
            self->failStart(
                QStringLiteral("Check that a microphone is connected and not muted in the sound settings."));
            self->setSpeechFailure(QStringLiteral("Microphone is blocked.\nCheck sound settings."));
        });
    });
}

// False means the failure has already been reported and the session ended, so start returns
// without launching runCaptureStart.
bool Recorder::openMicrophone(const QUuid& generation)
{
    m_microphone->beginCapture();
    const std::optional<MicrophoneFailure> failure = m_microphone->openHeld(generation);
    if (!failure)
        return true;
    // Said where it is looked for too: a press without a microphone is not a silent one.
    qCWarning(lcRecognition(), "Microphone did not start: %s", qUtf8Printable(microphoneFailureState(*failure)));
    failStart(microphoneFailureState(*failure));
    setSpeechFailure(microphoneFailureNotice(*failure));
    return false;
}

// The microphone has been open since start; this connects it. The hand-over comes last, so the
// engine has been started before the held audio reaches its feed.
void Recorder::startMicrophone(const QUuid& generation, const EngineChoice& choice)
{
    const SpeechEngines::EngineFeed made = m_engines->makeFeed(choice);
    m_backup->setRecognitionEnd(DeliveryReceipt::RecognitionEnd::silentBackup);
    m_engines->start(choice, made, generation, m_microphone->capturePerformance());
    m_microphone->handOver(generation, made.feed);
}

// Sounds when the device opens, not when the engine is ready, because words spoken from then on
// are held. A start already left stays silent.
void Recorder::opened(const QUuid& generation)
{
    if (m_session.isStartCurrent(generation))
        m_services.sounds.playCue(RecordingCue::start);
}

// Comes later than opened: the session now counts as listening, and live cleanup begins with it.
void Recorder::listening(const QUuid& generation)
{
    m_session.listen(m_session.activeInputName(), m_engines->backupOnly());
    if (m_closures.onListening)
        m_closures.onListening(systemUptime());
    startLiveCleanup(generation);
}

void Recorder::failedToStart(const QUuid&, const AudioEngineStartError& error)
{
    qCInfo(lcRecognition(), "Microphone did not start: %s", qUtf8Printable(error.description));
    cancel(QStringLiteral("Couldn’t start the microphone. Check input and permission."));
    setSpeechFailure(QStringLiteral("Microphone didn’t start.\nPick another one."));
}

// Finishes with what was heard so far, not by cancelling, so a lost device does not cost the words
// already spoken.
void Recorder::routeLost(const QUuid&)
{
    stop(true);
}

void Recorder::failStart(const QString& text)
{
    // What the microphone heard meanwhile is neither kept nor transcribed.
    const bool cued = m_microphone->capturesHeld();
    m_microphone->discardHeld();
    if (cued)
        m_services.sounds.playCue(RecordingCue::stop);
    m_engines->dropNewerEngine();
    m_session.failStart(text);
    m_destination->forgetTargets();
}

void Recorder::startLiveCleanup(const QUuid& generation)
{
    // A literal capture keeps the words as spoken, so no cleanup is prepared for it.
    if (m_destination->isLiteralCapture())
        return;
    const LiveCleanupLoop loop = m_speculationControl->chooseLoop();
    if (loop == LiveCleanupLoop::none)
        return;
    // Style and take-backs are read once and given to both prewarm and start, so the model is
    // readied for the same settings the loop then uses.
    const CleanupStyle style = m_destination->captureCleanupStyle();
    const bool takeBacks = m_destination->captureTakeBacks();
    // An editing route cleans in the cloud: the model is not readied for it.
    const bool onDevice = loop == LiveCleanupLoop::speculation;
    if (onDevice)
        m_finishing->cleaner().prewarm(style, m_session.captureLocale(), takeBacks);
    m_speculationControl->start(generation, m_session.captureLocale(), style, takeBacks, onDevice);
}

} // namespace cantomelle
