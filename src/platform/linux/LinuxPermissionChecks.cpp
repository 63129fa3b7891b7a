#include "platform/linux/LinuxPermissionChecks.h"

#include "platform/AudioEngineCalls.h"
#include "platform/AudioHardware.h"
#include "platform/linux/AtspiStatus.h"
#include "runtime/Clock.h"
#include "runtime/Logging.h"
#include "runtime/MainThread.h"
#include "runtime/TaskHandle.h"
#include "runtime/UserDefaults.h"

#include <QPointer>

namespace cantomelle {

// One trial: the open on a worker and the deadline race; the first to end answers.
struct LinuxPermissionChecks::Trial {
    QPointer<LinuxPermissionChecks> checks;
    std::function<void()> done;
    Clock::WakeId deadline = 0;
    bool answered = false;

    void end(bool opened)
    {
        if (answered)
            return;
        answered = true;
        clock().cancelWake(deadline);
        if (!checks)
            return;
        checks->trialEnded(opened);
        done();
    }
};

LinuxPermissionChecks::LinuxPermissionChecks(UserDefaults& defaults, AudioHardware& hardware, SphinxModel model,
    std::optional<QString> typingUnavailable, QDBusConnection bus)
    : m_defaults(defaults),
      m_hardware(hardware),
      m_accessibility(std::make_unique<AtspiStatus>(std::move(bus))),
      m_model(std::move(model)),
      m_typingUnavailable(std::move(typingUnavailable))
{
    // Asked at once and answered on the event loop, so the first reader finds the answer.
    m_accessibility->read();
}

LinuxPermissionChecks::~LinuxPermissionChecks() = default;

CaptureAuthorization LinuxPermissionChecks::microphone()
{
    // The sound server's inputs only, never the monitors of outputs.
    if (m_hardware.devices().empty())
        return CaptureAuthorization::restricted;
    if (m_lastTrialFailed)
        return CaptureAuthorization::denied;
    if (!m_defaults.boolean(microphoneOpenedKey).valueOr(false))
        return CaptureAuthorization::notDetermined;
    return CaptureAuthorization::authorized;
}

void LinuxPermissionChecks::tryMicrophone(std::function<void()> done)
{
    auto trial = std::make_shared<Trial>();
    trial->checks = this;
    trial->done = std::move(done);
    trial->deadline = clock().scheduleWake(clock().now() + trialDeadline, [trial] { trial->end(false); });
    if (!m_hardware.defaultInputDevice()) {
        postToMain([trial] { trial->end(false); });
        return;
    }
    // Opened the way a dictation opens it: the default input, started and stopped off the main thread.
    std::shared_ptr<AudioEngine> engine = m_hardware.makeEngine();
    engine->prepare();
    spawnDetached([trial, engine] { return runTrial(trial, engine); });
}

QCoro::Task<void> LinuxPermissionChecks::runTrial(std::shared_ptr<Trial> trial, std::shared_ptr<AudioEngine> engine)
{
    const std::optional<AudioEngineStartError> error = co_await AudioEngineCalls::start(engine);
    // The trial answers once the microphone is closed again.
    QCoro::Task<bool> stopping = AudioEngineCalls::stop(engine, lcRecognition());
    co_await stopping;
    trial->end(!error);
}

void LinuxPermissionChecks::trialEnded(bool opened)
{
    m_lastTrialFailed = !opened;
    if (opened)
        m_defaults.setBoolean(microphoneOpenedKey, true);
}

void LinuxPermissionChecks::microphoneOpened()
{
    m_lastTrialFailed = false;
    if (!m_defaults.boolean(microphoneOpenedKey).valueOr(false))
        m_defaults.setBoolean(microphoneOpenedKey, true);
}

AuthorizationStatus LinuxPermissionChecks::speech()
{
    return m_model.isInstalled() ? AuthorizationStatus::authorized : AuthorizationStatus::restricted;
}

bool LinuxPermissionChecks::accessibilityEnabled()
{
    return m_accessibility->enabled();
}

bool LinuxPermissionChecks::accessibilityRunning()
{
    return m_accessibility->running();
}

void LinuxPermissionChecks::turnOnAccessibility(std::function<void(bool)> done)
{
    m_accessibility->turnOn(std::move(done));
}

} // namespace cantomelle
