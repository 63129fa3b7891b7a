#include "dictation/Recorder.h"

#include "dictation/AudioInput.h"
#include "dictation/AudioMeter.h"
#include "dictation/BackupAudio.h"
#include "dictation/CapturePerformance.h"
#include "dictation/RecognitionFeed.h"
#include "input/panel/RecordingSounds.h"
#include "platform/AudioHardware.h"
#include "runtime/Logging.h"
#include "runtime/UserDefaults.h"

namespace cantomelle {

void Recorder::startMicrophone(const QUuid& generation, const EngineChoice& choice)
{
    m_audioMeter->reset();
    m_services.backupAudio->reset();
    m_capturePerformance = std::make_shared<CapturePerformance>();
    m_backupCapturedFromStart = m_services.defaults.boolean(speechBackupEnabledKey).valueOr(false);

    EngineFeed made = makeEngineFeed(choice);
    TapContext context = tapContext();
    context.feed = made.feed;
    auto opened = openMicrophoneTap(m_services.audioHardware, m_services.audioInput, context);
    if (!opened) {
        failStart(microphoneFailureState(opened.error()));
        setSpeechFailure(microphoneFailureNotice(opened.error()));
        return;
    }
    m_tapInstalled = true;
    publish(m_activeInputName, opened->deviceName);
    m_engine = std::move(opened->engine);
    m_request = made.request;
    m_feed = made.feed;
    m_routeResumes = 0;
    observeRouteChanges(generation);

    m_recognizerResponded = false;
    m_backupRecognitionEnd = DeliveryReceipt::RecognitionEnd::silentBackup;
    switch (choice.kind) {
    case EngineChoice::Kind::newer:
        m_backupOnly = false;
        if (made.analyzerInput)
            startNewerEngine(choice.transcription, *made.analyzerInput, generation);
        break;
    case EngineChoice::Kind::backupOnly:
        m_backupOnly = true;
        m_services.receipt.setSpeechEngine(DeliveryReceipt::SpeechEngine::backup, choice.unavailable, m_captureID);
        break;
    case EngineChoice::Kind::older:
        m_backupOnly = false;
        m_services.receipt.setSpeechEngine(
            DeliveryReceipt::SpeechEngine::recognizer, choice.unavailable, m_captureID);
        m_task = choice.recognizer->recognitionTask(m_request, olderEngineHandler(generation));
        break;
    }

    m_engine->prepare();
    if (m_engine->start()) {
        cancel(QStringLiteral("Couldn’t start the microphone. Check input and permission."));
        setSpeechFailure(QStringLiteral("Microphone didn’t start.\nPick another one."));
        return;
    }
    m_recordingClock = { clock().now(), std::nullopt };
    setRecording(true);
    setBusy(false);
    setState(listeningState());
    if (m_closures.onListening)
        m_closures.onListening(systemUptime());
    m_services.sounds.playCue(RecordingCue::start);
    startLiveCleanup(generation);
}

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

TapContext Recorder::tapContext() const
{
    return TapContext { m_feed, m_audioMeter, m_backupCapturedFromStart ? m_services.backupAudio : nullptr,
        m_capturePerformance };
}

QString Recorder::listeningState() const
{
    return QStringLiteral("Listening · ") + m_activeInputName
        + (m_backupOnly ? QStringLiteral(" · online backup") : QString());
}

void Recorder::observeRouteChanges(const QUuid& generation)
{
    m_engine->setConfigurationChangeHandler([self = QPointer<Recorder>(this), generation] {
        postToMain([self, generation] {
            if (self)
                self->handleRouteChange(generation);
        });
    });
    m_routeObserver = true;
}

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
    if (generation != m_generation || !m_recording || !m_engine || !m_feed || m_engine->isRunning())
        return;
    m_engine->setConfigurationChangeHandler({});
    m_routeObserver = false;
    m_tapInstalled = false;
    m_engine->stop();
    m_engine.reset();
    // At most four rebuilds per dictation.
    if (m_routeResumes <= 3 && resumeAfterRouteChange(generation))
        return;
    qCInfo(lcRecognition(), "Microphone changed during a dictation; finishing with what was heard");
    stop(true);
}

bool Recorder::resumeAfterRouteChange(const QUuid& generation)
{
    ++m_routeResumes;
    std::unique_ptr<AudioEngine> engine = m_services.audioHardware.makeEngine();
    AudioInputNode& node = engine->inputNode();
    const auto name = m_services.audioInput.apply(node);
    if (!name)
        return false;
    const AudioFormat format = usableInputFormat(node);
    if (!format.isUsable())
        return false;
    const auto tap = installMicrophoneTap(node, format, tapContext());
    if (!tap) {
        engine->stop();
        qCWarning(lcRecognition(), "Microphone tap refused after route change: %s",
            qUtf8Printable(tap.error().description()));
        return false;
    }
    m_tapInstalled = true;
    m_engine = std::move(engine);
    observeRouteChanges(generation);
    m_engine->prepare();
    if (m_engine->start()) {
        releaseMicrophone();
        m_engine->stop();
        m_engine.reset();
        return false;
    }
    publish(m_activeInputName, *name);
    setState(listeningState());
    qCInfo(lcRecognition(), "Microphone %s device=%u resumed after a change", qUtf8Printable(*name),
        currentInputDeviceID(m_engine->inputNode()));
    return true;
}

} // namespace cantomelle
