/*
 * Opens the microphone for one dictation, feeds its audio to the chosen speech engine and keeps
 * the dictation going when the input device changes. startMicrophone installs the tap and starts
 * the recogniser, then listenOnceStarted waits for the audio engine and announces that the session
 * listens. A configuration change lets the stopped engine go and builds another around the same
 * feed, so recognition carries on. The coroutines hold a QPointer and the generation they began
 * with and check both after a wait, because a stop, a cancel or a new dictation may have come
 * meanwhile.
 */
#include "dictation/Recorder.h"

#include "dictation/AudioInput.h"
#include "dictation/AudioMeter.h"
#include "dictation/BackupAudio.h"
#include "dictation/CapturePerformance.h"
#include "dictation/RecognitionFeed.h"
#include "input/panel/RecordingSounds.h"
#include "platform/AudioEngineCalls.h"
#include "platform/AudioHardware.h"
#include "runtime/Logging.h"
#include "runtime/UserDefaults.h"

namespace cantomelle {

// The engine, request and feed stay in locals until the tap has opened, so a refused microphone
// leaves no half-built set of them in the members.
void Recorder::startMicrophone(const QUuid& generation, const EngineChoice& choice)
{
    m_audioMeter->reset();
    m_services.backupAudio->reset();
    m_capturePerformance = std::make_shared<CapturePerformance>();
    // Read once per dictation and ahead of tapContext, which uses it to decide whether the tap
    // gets the backup. A tap rebuilt after a device change gets the same answer even if the
    // setting was switched meanwhile.
    m_backupCapturedFromStart = m_services.defaults.boolean(speechBackupEnabledKey).valueOr(false);

    EngineFeed made = makeEngineFeed(choice);
    TapContext context = tapContext();
    // m_feed is not assigned until the tap is open, so the context takes the new feed directly.
    context.feed = made.feed;
    auto opened = openMicrophoneTap(m_services.audioHardware, m_services.audioInput, context);
    if (!opened) {
        // Said where it is looked for too: a press without a microphone is not a silent one.
        qCWarning(lcRecognition(), "Microphone did not start: %s", qUtf8Printable(microphoneFailureState(opened.error())));
        failStart(microphoneFailureState(opened.error()));
        setSpeechFailure(microphoneFailureNotice(opened.error()));
        return;
    }
    m_tapInstalled = true;
    m_session.setActiveInputName(opened->deviceName);
    m_engine = std::move(opened->engine);
    m_request = made.request;
    m_feed = made.feed;
    m_routeResumes = 0;
    observeRouteChanges(generation);

    m_recognizerResponded = false;
    // Stands as the reason for using the backup until continueForBackup replaces it with the way
    // the recogniser ended.
    m_backupRecognitionEnd = DeliveryReceipt::RecognitionEnd::silentBackup;
    switch (choice.kind) {
    case EngineChoice::Kind::newer:
        m_backupOnly = false;
        if (made.analyzerInput)
            startNewerEngine(choice.transcription, *made.analyzerInput, generation);
        break;
    case EngineChoice::Kind::backupOnly:
        m_backupOnly = true;
        m_services.receipt.setSpeechEngine(DeliveryReceipt::SpeechEngine::backup, choice.unavailable, m_session.captureID());
        break;
    case EngineChoice::Kind::older:
        m_backupOnly = false;
        m_services.receipt.setSpeechEngine(
            DeliveryReceipt::SpeechEngine::recognizer, choice.unavailable, m_session.captureID());
        m_task = choice.recognizer->recognitionTask(m_request, olderEngineHandler(generation));
        break;
    }

    m_engine->prepare();
    (void)listenOnceStarted(QPointer<Recorder>(this), generation);
}

// The local copy of the engine keeps it alive across the wait and shows afterwards whether
// m_engine is still the one that was started. The listening state and the start cue follow a
// successful start, so neither appears for a microphone that failed.
QCoro::Task<void> Recorder::listenOnceStarted(QPointer<Recorder> self, QUuid generation)
{
    const std::shared_ptr<AudioEngine> engine = self->m_engine;
    const std::optional<AudioEngineStartError> error = co_await AudioEngineCalls::start(engine);
    // A cancel meanwhile asked for the engine's stop, which runs after the start.
    if (!self || self->m_session.generation() != generation || self->m_engine != engine)
        co_return;
    if (error) {
        qCInfo(lcRecognition(), "Microphone did not start: %s", qUtf8Printable(error->description));
        self->cancel(QStringLiteral("Couldn’t start the microphone. Check input and permission."));
        self->setSpeechFailure(QStringLiteral("Microphone didn’t start.\nPick another one."));
        co_return;
    }
    self->m_session.listen(self->m_session.activeInputName(), self->m_backupOnly);
    if (self->m_closures.onListening)
        self->m_closures.onListening(systemUptime());
    self->m_services.sounds.playCue(RecordingCue::start);
    self->startLiveCleanup(generation);
}

// Fills analyzerInput for the newer engine alone and request for the older one alone. It stores
// nothing in the recorder; startMicrophone does that once the tap is open.
Recorder::EngineFeed Recorder::makeEngineFeed(const EngineChoice& choice) const
{
    EngineFeed made;
    switch (choice.kind) {
    case EngineChoice::Kind::newer: {
        AnalyzerInputStream input;
        made.feed
            = RecognitionFeed::forNewerEngine(choice.transcription->audioFormat(), input, m_services.makeConverter);
        made.analyzerInput = input;
        break;
    }
    case EngineChoice::Kind::older:
        made.request = makeOlderEngineRequest();
        made.feed = RecognitionFeed::forOlderEngine(made.request, m_services.makeConverter);
        break;
    case EngineChoice::Kind::backupOnly:
        // No request stands behind this feed, yet one is asked for, because handleRouteChange
        // gives up when m_feed is null.
        made.feed = RecognitionFeed::forOlderEngine(nullptr, m_services.makeConverter);
        break;
    }
    return made;
}

std::shared_ptr<SpeechAudioBufferRecognitionRequest> Recorder::makeOlderEngineRequest() const
{
    auto request = std::make_shared<SpeechAudioBufferRecognitionRequest>();
    request->requiresOnDeviceRecognition = true;
    request->shouldReportPartialResults = true;
    request->addsPunctuation = true;
    request->contextualStrings = recognitionHints(100);
    return request;
}

// The backup pointer is null when the setting was off at the start. After a device change m_feed
// already is the dictation's feed, so the new tap carries on into it.
TapContext Recorder::tapContext() const
{
    return TapContext { m_feed, m_audioMeter, m_backupCapturedFromStart ? m_services.backupAudio : nullptr,
        m_capturePerformance };
}

void Recorder::observeRouteChanges(const QUuid& generation)
{
    // The handler touches no recorder state itself. It posts to the main thread, where the
    // QPointer is tested and handleRouteChange compares the generation.
    m_engine->setConfigurationChangeHandler([self = QPointer<Recorder>(this), generation] {
        postToMain([self, generation] {
            if (self)
                self->handleRouteChange(generation);
        });
    });
    m_routeObserver = true;
}

// Takes off the handler and the tap but neither stops nor forgets the engine, which is left to the
// caller. The two flags make a repeated call skip what is already undone.
void Recorder::releaseMicrophone()
{
    if (m_engine && m_routeObserver)
        m_engine->setConfigurationChangeHandler({});
    m_routeObserver = false;
    if (m_engine && m_tapInstalled)
        m_engine->inputNode().removeTap();
    m_tapInstalled = false;
    m_audioMeter->reset();
}

void Recorder::handleRouteChange(const QUuid& generation)
{
    // A change that left the engine running needs no rebuild. m_engine is null while an earlier
    // change is being followed, so a second notice ends here.
    if (generation != m_session.generation() || !m_session.recording() || !m_engine || !m_feed || m_engine->isRunning())
        return;
    m_engine->setConfigurationChangeHandler({});
    m_routeObserver = false;
    m_tapInstalled = false;
    (void)followRouteChange(QPointer<Recorder>(this), generation, std::exchange(m_engine, nullptr));
}

QCoro::Task<void> Recorder::followRouteChange(
    QPointer<Recorder> self, QUuid generation, std::shared_ptr<AudioEngine> stopped)
{
    co_await AudioEngineCalls::stop(stopped, lcRecognition());
    // Drops this reference to the old engine before the next one is made.
    stopped.reset();
    if (!self || self->m_session.generation() != generation || !self->m_session.recording())
        co_return;
    // At most four rebuilds per dictation.
    if (self->m_routeResumes <= 3) {
        // The counter goes up at the head of the call: 0, 1, 2 and 3 are let through, and a fifth
        // change finds 4 and ends the dictation. A rebuild that fails is not tried again but falls
        // through to the stop below.
        const bool resumed = co_await resumeAfterRouteChange(self, generation);
        if (resumed)
            co_return;
    }
    if (!self || self->m_session.generation() != generation || !self->m_session.recording())
        co_return;
    qCInfo(lcRecognition(), "Microphone changed during a dictation; finishing with what was heard");
    self->stop(true);
}

// True means the caller has nothing left to do, which covers a dictation that ended during the
// start as well as a resumed one. False asks it to finish with what was heard.
QCoro::Task<bool> Recorder::resumeAfterRouteChange(QPointer<Recorder> self, QUuid generation)
{
    ++self->m_routeResumes;
    std::shared_ptr<AudioEngine> engine = self->m_services.audioHardware.makeEngine();
    AudioInputNode& node = engine->inputNode();
    const auto name = self->m_services.audioInput.apply(node);
    if (!name)
        co_return false;
    const AudioFormat format = usableInputFormat(node);
    if (!format.isUsable())
        co_return false;
    const auto tap = installMicrophoneTap(node, format, self->tapContext());
    if (!tap) {
        engine->stop();
        qCWarning(lcRecognition(), "Microphone tap refused after route change: %s",
            qUtf8Printable(tap.error().description()));
        co_return false;
    }
    self->m_tapInstalled = true;
    // Stored before the start is awaited, so a stop or cancel can find this engine;
    // observeRouteChanges also sets its handler through m_engine.
    self->m_engine = engine;
    self->observeRouteChanges(generation);
    self->m_engine->prepare();
    const std::optional<AudioEngineStartError> error = co_await AudioEngineCalls::start(engine);
    // A stop or cancel meanwhile let this engine go, and asked for its stop after the start.
    if (!self || self->m_session.generation() != generation || !self->m_session.recording() || self->m_engine != engine)
        co_return true;
    if (error) {
        // releaseMicrophone reaches the handler and the tap through m_engine, so the pointer is
        // cleared last.
        self->releaseMicrophone();
        (void)AudioEngineCalls::stop(engine, lcRecognition());
        self->m_engine.reset();
        co_return false;
    }
    // The same dictation goes on, so the session's listen call, the start cue and the live cleanup
    // are not repeated; the state is set again to show the new device name.
    self->m_session.setActiveInputName(*name);
    self->setState(DictationSession::listeningState(*name, self->m_backupOnly));
    qCInfo(lcRecognition(), "Microphone %s device=%u resumed after a change", qUtf8Printable(*name),
        currentInputDeviceID(engine->inputNode()));
    co_return true;
}

} // namespace cantomelle
