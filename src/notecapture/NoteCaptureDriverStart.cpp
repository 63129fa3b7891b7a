/*
 * Takes a capture from the permission prompts to running audio, and throws at the first step that
 * does not hold. Slow work such as the prompts, the picker and the transcribers comes first; then
 * the device and the application are checked again, the epoch is set and audio starts. A stop can
 * run during the waits, so m_ended is tested again after them.
 */
#include "notecapture/NoteCaptureDriver.h"

#include "dictation/AudioInput.h"
#include "notecapture/NoteAudioPump.h"
#include "notecapture/NoteAudioRelay.h"
#include "notecapture/NoteCaptureFailure.h"
#include "notecapture/NoteMicrophonePath.h"
#include "notecapture/NoteTranscriber.h"
#include "platform/AudioEngineCalls.h"
#include "platform/AudioHardware.h"
#include "platform/SpeechAuthorization.h"
#include "runtime/BundleInfo.h"
#include "runtime/OneShot.h"

namespace cantomelle {

namespace {

// What the sound server is asked for on both sides.
const AudioFormat meetingFormat{AudioSampleType::float32, 48'000, 2, true};

} // namespace

QCoro::Task<void> NoteCaptureDriver::start()
{
    // m_starting is not cleared on failure, so one driver gets one attempt.
    if (m_starting || m_ended)
        throw Cancelled{};
    const auto self = shared_from_this();
    m_starting = true;
    co_await askPermissions();
    if (m_mode == NoteCaptureMode::bothSides)
        co_await chooseMeetingApp();

    m_services.input.refreshDevices();
    if (!m_services.input.resolvedInput())
        throw NoteCaptureError(NoteCaptureFailure::noMicrophone);
    if (m_mode == NoteCaptureMode::voice)
        openEngine();
    else
        m_captureFormat = meetingFormat;
    // Resolved again after openEngine() has applied the input; the uid kept here is what later
    // checks compare with.
    const auto device = m_services.input.resolvedInput();
    if (!device)
        throw NoteCaptureError(NoteCaptureFailure::noMicrophone);
    m_captureDevice = *device;
    m_microphoneName = device->name;

    if (m_callbacks.onStatus)
        m_callbacks.onStatus(QStringLiteral("Preparing on-device transcription…"));
    for (const NoteSource source : capturedSources(m_mode))
        co_await prepareTranscriber(source);

    // The device can be unplugged or the choice can change while the transcribers are prepared, so
    // the uid must still match.
    throwIfEnded();
    m_services.input.refreshDevices();
    const auto now = m_services.input.resolvedInput();
    if (!now || now->uid != m_captureDevice.uid)
        throw NoteCaptureError(NoteCaptureFailure::deviceLost);

    if (m_capturedApp && m_services.meeting->hasTerminated(*m_capturedApp))
        throw NoteCaptureError(NoteCaptureFailure::selectedAppClosed);

    // Set after the slow steps, so the time they took is not on the capture time line.
    m_epoch = clock().now();
    // A finalizing stop may have reset m_engine while m_ended is still false, which throwIfEnded()
    // lets through.
    if (m_engine && m_relays.contains(NoteSource::microphone))
        co_await startMicrophone();
    if (m_mode == NoteCaptureMode::bothSides)
        co_await startMeetingStream();

    if (m_callbacks.onStatus) {
        QString listening = QStringLiteral("Listening · ") + m_microphoneName;
        if (m_mode == NoteCaptureMode::bothSides)
            listening += QStringLiteral(" + ") + m_appName;
        m_callbacks.onStatus(listening);
    }
    co_await awaitFirstAudio();
    throwIfEnded();
    // Spawned after the first audio, since monitorFinding() takes a microphone without an age for
    // a lost one.
    m_monitor = spawn([weak = weak_from_this()](CancelToken token) { return runMonitor(weak, std::move(token)); });
}

QCoro::Task<void> NoteCaptureDriver::askPermissions()
{
    if (m_callbacks.onStatus)
        m_callbacks.onStatus(QStringLiteral("Checking microphone permission…"));
    OneShot<bool> microphone;
    m_services.permissions.requestMicrophone([microphone](bool granted) { microphone.complete(granted); });
    if (!co_await microphone)
        throw NoteCaptureError(NoteCaptureFailure::microphonePermission);
    throwIfEnded();
    OneShot<AuthorizationStatus> speech;
    m_services.permissions.requestSpeechRecognition([speech](AuthorizationStatus status) { speech.complete(status); });
    const AuthorizationStatus status = co_await speech;
    // Tested ahead of the status, so a stopped start ends as cancelled and not as a refused
    // permission.
    throwIfEnded();
    if (status != AuthorizationStatus::authorized)
        throw NoteCaptureError(NoteCaptureFailure::speechPermission);
}

void NoteCaptureDriver::openEngine()
{
    m_engine = m_services.hardware.makeEngine();
    const auto applied = m_services.input.apply(m_engine->inputNode());
    if (!applied)
        throw NoteError<AudioInput::InputError>(applied.error());
    // Read after the input was applied, because the node's format can depend on the device behind
    // it.
    m_captureFormat = usableInputFormat(m_engine->inputNode());
}

QCoro::Task<void> NoteCaptureDriver::prepareTranscriber(NoteSource source)
{
    auto transcriber = co_await NoteTranscriber::start(m_services.transcriber, m_services.locale);
    // The transcriber is not in m_analyzers yet, so stop() cannot reach it and it is cancelled
    // here.
    if (m_ended) {
        co_await transcriber->cancel();
        throw Cancelled{};
    }
    m_analyzers[source] = transcriber;
    // The backlog is bounded by audio time, as the relay's own limit says why.
    auto relay = std::make_shared<NoteAudioRelay>(transcriber->outputFormat(), 0, NoteAudioRelay::liveBacklogSeconds,
                                                  m_services.makeConverter);
    // Stored before the wait in analyze(), so a stop during it can cancel or finish the relay.
    m_relays[source] = relay;
    // Tests m_ended and not m_stopping, so the last text of a finalizing stop still gets through.
    auto onResult = [weak = weak_from_this(), source](NoteTimeRange range, QString text) {
        const auto driver = weak.lock();
        if (driver && !driver->m_ended && driver->m_callbacks.onResult)
            driver->m_callbacks.onResult(source, range, text);
    };
    auto onFailure = [weak = weak_from_this()](std::exception_ptr error) {
        const auto driver = weak.lock();
        if (driver && !driver->m_ended && driver->m_callbacks.onFailure)
            driver->m_callbacks.onFailure(error);
    };
    co_await transcriber->analyze(relay->stream(), std::move(onResult), std::move(onFailure));
}

QCoro::Task<void> NoteCaptureDriver::startMicrophone()
{
    const auto failed = audioFailureHandler();
    NoteMicrophoneConsumer consumer{m_relays.at(NoteSource::microphone), m_meter,
                                    m_sourceMeters.at(NoteSource::microphone), m_health, failed};
    // At 48,000 Hz, 16 buffers of 1,024 frames absorb about 0.34 seconds of delay; room for 16,384
    // frames each lets in larger buffers than the tap asks for.
    m_pump = std::make_unique<NoteAudioPump>(
        m_captureFormat, pumpBuffers, pumpFrames, BundleInfo::bundleIdentifier() + QStringLiteral(".note-audio"),
        [consumer](const AudioBuffer& buffer, double time) { consumer.consume(buffer, time); },
        [failed](NoteAudioPump::Failure failure) { failed(std::make_exception_ptr(NoteAudioPump::Error(failure))); });
    auto tap = std::make_shared<NoteMicrophoneTap>(*m_pump, (clock().now() - m_epoch).count());
    const auto refused = m_engine->inputNode().installTap(tapFrames, m_captureFormat,
                                                          [tap](const AudioBuffer& buffer) { tap->push(buffer); });
    if (refused) {
        m_engine->stop();
        m_engine.reset();
        throw NoteCaptureError(NoteCaptureFailure::invalidAudio);
    }
    // Set before the engine starts, so a stop during that wait removes the tap.
    m_tapInstalled = true;
    m_engine->prepare();
    // Keeps the engine alive if stop() resets m_engine during the wait.
    const std::shared_ptr<AudioEngine> engine = m_engine;
    if (const auto error = co_await AudioEngineCalls::start(engine))
        throw *error;
    throwIfEnded();
}

QCoro::Task<void> NoteCaptureDriver::awaitFirstAudio()
{
    // Polls every 0.04 seconds for up to 3, about 75 rounds. Just the microphone is waited for, so
    // a silent meeting application does not fail the start.
    const Seconds deadline = clock().now() + Seconds(firstAudioSeconds);
    while (!m_health->age(NoteSource::microphone) && clock().now() < deadline) {
        co_await clock().sleepFor(Seconds(firstAudioPollSeconds));
        throwIfEnded();
    }
    if (!m_health->age(NoteSource::microphone))
        throw NoteCaptureError(NoteCaptureFailure::noInput);
}

} // namespace cantomelle
