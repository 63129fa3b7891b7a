#include "platform/linux/LinuxPermissionChecks.h"

#include "platform/linux/AtspiStatus.h"
#include "runtime/Background.h"
#include "runtime/Clock.h"
#include "runtime/TaskHandle.h"
#include "runtime/UserDefaults.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QMediaDevices>
#include <QPointer>

namespace cantomelle {

namespace {

// Worker thread: opens the input the way a dictation does and closes it again.
bool openAndClose(const QAudioDevice& device)
{
    QAudioSource source(device, device.preferredFormat());
    QIODevice* io = source.start();
    const bool opened = io && source.error() == QAudio::NoError;
    source.stop();
    return opened;
}

} // namespace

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

LinuxPermissionChecks::LinuxPermissionChecks(
    UserDefaults& defaults, SphinxModel model, std::optional<QString> typingUnavailable, QDBusConnection bus)
    : m_defaults(defaults),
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
    // Qt lists capture sources only, never the monitors of outputs.
    if (QMediaDevices::audioInputs().isEmpty())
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
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) {
        postToMain([trial] { trial->end(false); });
        return;
    }
    spawnDetached([trial, device] { return runTrial(trial, device); });
}

QCoro::Task<void> LinuxPermissionChecks::runTrial(std::shared_ptr<Trial> trial, QAudioDevice device)
{
    const bool opened = co_await runInBackground([device] { return openAndClose(device); });
    trial->end(opened);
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
