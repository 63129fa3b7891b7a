/*
 * Runs the microphone of one dictation from opening to release. openHeld installs a tap that fills
 * a hold and starts the engine through a coroutine; handOver gives the hold the chosen feed. Start
 * and hand-over can finish in either order, and the later one reports that the microphone is
 * listening. If the input configuration changes while recording, the stopped engine is replaced by
 * a new one tapped straight into the current feed. Cancels and new captures can arrive during a
 * wait, so coroutines compare the generation, the engine or both before they go on.
 */
#include "dictation/MicrophoneCapture.h"

#include "dictation/AudioInput.h"
#include "dictation/AudioMeter.h"
#include "dictation/BackupAudio.h"
#include "dictation/CapturePerformance.h"
#include "dictation/DictationSession.h"
#include "dictation/MicrophoneEvents.h"
#include "dictation/RecognitionFeed.h"
#include "dictation/SpeechBackupSetting.h"
#include "dictation/SpeechEngines.h"
#include "dictation/StartAudioHold.h"
#include "platform/AudioEngineCalls.h"
#include "platform/AudioHardware.h"
#include "runtime/Logging.h"

namespace cantomelle {

namespace {
// Longer than every wait of a start (the engines' deadline, the destination's capture): audio
// past it waits for no one and is not kept.
constexpr double kHeldSeconds = 30;
} // namespace

MicrophoneCapture::MicrophoneCapture(
    const RecorderServices& services, DictationSession& session, SpeechEngines& engines, MicrophoneEvents& events)
    : m_services(services), m_session(session), m_engines(engines), m_events(events),
      m_audioMeter(std::make_shared<AudioMeter>()), m_capturePerformance(services.capturePerformance)
{
    // An object supplied by the services serves only until beginCapture, which makes a new one for
    // each capture.
    if (!m_capturePerformance)
        m_capturePerformance = std::make_shared<CapturePerformance>();
}

void MicrophoneCapture::beginCapture()
{
    m_audioMeter->reset();
    m_services.backupAudio->reset();
    // A new object instead of a reset: an earlier tap that still holds the old one cannot write
    // its timings into this capture.
    m_capturePerformance = std::make_shared<CapturePerformance>();
    // Read once per capture, so tapContext makes the same choice for a rebuilt tap even if the
    // setting changes meanwhile.
    m_backupCapturedFromStart = SpeechBackupSetting::enabled(m_services.defaults);
}

std::optional<MicrophoneFailure> MicrophoneCapture::openHeld(const QUuid& generation)
{
    m_hold = std::make_shared<StartAudioHold>(kHeldSeconds);
    m_capturing = false;
    TapContext context = tapContext();
    // This tap keeps writing to the hold for its whole life. After the hand-over the buffers still
    // go through the hold, not through this field.
    context.feed = nullptr;
    context.hold = m_hold;
    auto opened = openMicrophoneTap(m_services.audioHardware, m_services.audioInput, context);
    if (!opened) {
        m_hold.reset();
        return opened.error();
    }
    m_tapInstalled = true;
    m_session.setActiveInputName(opened->deviceName);
    // Must be set before the next steps: observeRouteChanges uses m_engine, and listen copies it
    // to recognise this open later.
    m_engine = std::move(opened->engine);
    m_routeResumes = 0;
    observeRouteChanges(generation);
    m_engine->prepare();
    // Runs at once up to its first wait.
    (void)listen(QPointer<MicrophoneCapture>(this), generation);
    return std::nullopt;
}

void MicrophoneCapture::handOver(const QUuid& generation, std::shared_ptr<RecognitionFeed> feed)
{
    // No hold means that the capture was released or never opened, so the feed has nothing to
    // take.
    if (!m_hold)
        return;
    m_hold->handOver(std::move(feed));
    // If the engine has not started yet, listen sees the completed hand-over after the start and
    // reports it there.
    if (m_capturing)
        m_events.listening(generation);
}

bool MicrophoneCapture::capturesHeld() const
{
    return m_capturing && m_hold && !m_hold->handedOver();
}

void MicrophoneCapture::discardHeld()
{
    // Discards even a hold that was already handed over, which release would leave alone. It has
    // to come first, because stopEngine drops the hold through release.
    if (m_hold)
        m_hold->discard();
    m_services.backupAudio->reset();
    stopEngine();
    m_engine.reset();
}

QCoro::Task<void> MicrophoneCapture::listen(QPointer<MicrophoneCapture> self, QUuid generation)
{
    // The local copy keeps the engine alive during the start and shows afterwards whether m_engine
    // is still the same one.
    const std::shared_ptr<AudioEngine> engine = self->m_engine;
    const std::optional<AudioEngineStartError> error = co_await AudioEngineCalls::start(engine);
    // A cancel meanwhile asked for the engine's stop, which runs after the start.
    if (!self || self->m_session.generation() != generation || self->m_engine != engine)
        co_return;
    if (error) {
        self->m_events.failedToStart(generation, *error);
        co_return;
    }
    // Set before the event, so that a handOver made from inside opened already finds the capture
    // running.
    self->m_capturing = true;
    self->m_events.opened(generation);
    // The events may have ended the start meanwhile.
    if (self && self->m_session.generation() == generation && self->m_engine == engine && self->m_hold
        && self->m_hold->handedOver())
        self->m_events.listening(generation);
}

TapContext MicrophoneCapture::tapContext() const
{
    // The hold stays empty here, so a tap given this context unchanged writes straight to the
    // feed.
    return TapContext { m_engines.feed(), m_audioMeter, m_backupCapturedFromStart ? m_services.backupAudio : nullptr,
        m_capturePerformance };
}

void MicrophoneCapture::observeRouteChanges(const QUuid& generation)
{
    m_engine->setConfigurationChangeHandler([self = QPointer<MicrophoneCapture>(this), generation] {
        // The check of self happens on the main thread, because the object may be gone by the time
        // the posted call runs.
        postToMain([self, generation] {
            if (self)
                self->handleRouteChange(generation);
        });
    });
    m_routeObserver = true;
}

void MicrophoneCapture::release()
{
    if (m_engine && m_routeObserver)
        m_engine->setConfigurationChangeHandler({});
    m_routeObserver = false;
    // The flag is cleared below, so a second release does not remove the tap again.
    if (m_engine && m_tapInstalled)
        m_engine->inputNode().removeTap();
    m_tapInstalled = false;
    // Audio no engine took is dropped with the tap.
    if (m_hold && !m_hold->handedOver())
        m_hold->discard();
    m_hold.reset();
    m_capturing = false;
    m_audioMeter->reset();
}

void MicrophoneCapture::stopEngine()
{
    // m_engine stays set after this; discardHeld and forgetEngine are what drop it.
    if (m_engine)
        (void)AudioEngineCalls::stop(m_engine, lcRecognition());
    release();
}

QCoro::Task<void> MicrophoneCapture::stopEngineAfterDelivery(QPointer<MicrophoneCapture> self)
{
    // Without an engine both sides of the later comparison are null, so release still runs and
    // clears the hold and the meter.
    const std::shared_ptr<AudioEngine> engine = self ? self->m_engine : nullptr;
    if (engine)
        co_await AudioEngineCalls::stop(engine, lcRecognition());
    // A cancel or a new capture meanwhile took the tap already.
    if (self && self->m_engine == engine)
        self->release();
}

void MicrophoneCapture::handleRouteChange(const QUuid& generation)
{
    // A notice counts only for the current recording and only once its engine has stopped; a
    // running engine is left as it is.
    if (generation != m_session.generation() || !m_session.recording() || !m_engine || !m_engines.feed()
        || m_engine->isRunning())
        return;
    // The old engine is detached completely before the wait. With m_engine null, another notice
    // already posted for it returns at the check above.
    m_engine->setConfigurationChangeHandler({});
    m_routeObserver = false;
    m_tapInstalled = false;
    // Runs at once up to its first wait.
    (void)followRouteChange(QPointer<MicrophoneCapture>(this), generation, std::exchange(m_engine, nullptr));
}

QCoro::Task<void> MicrophoneCapture::followRouteChange(
    QPointer<MicrophoneCapture> self, QUuid generation, std::shared_ptr<AudioEngine> stopped)
{
    co_await AudioEngineCalls::stop(stopped, lcRecognition());
    stopped.reset();
    if (!self || self->m_session.generation() != generation || !self->m_session.recording())
        co_return;
    // At most four rebuilds per dictation.
    if (self->m_routeResumes <= 3) {
        const bool resumed = co_await resumeAfterRouteChange(self, generation);
        if (resumed)
            co_return;
    }
    if (!self || self->m_session.generation() != generation || !self->m_session.recording())
        co_return;
    qCInfo(lcRecognition(), "Microphone changed during a dictation; finishing with what was heard");
    self->m_events.routeLost(generation);
}

QCoro::Task<bool> MicrophoneCapture::resumeAfterRouteChange(QPointer<MicrophoneCapture> self, QUuid generation)
{
    // Counted before any step can fail. The caller lets 0, 1, 2 and 3 through, and at 4 it reports
    // the route as lost.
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
    // Tap flag and engine are stored before the start is awaited, so a stop or cancel during the
    // wait finds them and can take them down.
    self->m_tapInstalled = true;
    self->m_engine = engine;
    self->observeRouteChanges(generation);
    self->m_engine->prepare();
    const std::optional<AudioEngineStartError> error = co_await AudioEngineCalls::start(engine);
    // A stop or cancel meanwhile let this engine go, and asked for its stop after the start.
    if (!self || self->m_session.generation() != generation || !self->m_session.recording() || self->m_engine != engine)
        co_return true;
    if (error) {
        // release needs m_engine to remove the handler and the tap, so the pointer is dropped
        // last.
        self->release();
        (void)AudioEngineCalls::stop(engine, lcRecognition());
        self->m_engine.reset();
        co_return false;
    }
    // The name and the state change only now, when the new engine is known to run.
    self->m_session.setActiveInputName(*name);
    self->m_session.setState(DictationSession::listeningState(*name, self->m_engines.backupOnly()));
    qCInfo(lcRecognition(), "Microphone %s device=%u resumed after a change", qUtf8Printable(*name),
        currentInputDeviceID(engine->inputNode()));
    co_return true;
}

} // namespace cantomelle
