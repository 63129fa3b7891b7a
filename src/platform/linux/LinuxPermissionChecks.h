#pragma once

#include "platform/PermissionChecks.h"
#include "platform/linux/SphinxModel.h"
#include "runtime/Clock.h"

#include <QDBusConnection>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <memory>

namespace cantomelle {

class AtspiStatus;
class AudioEngine;
class AudioHardware;
class UserDefaults;

// The permission checks on Linux. The microphone has no permission of its own: it counts as
// not asked until one has opened for this user (the Bool default `microphoneOpened`), and as
// refused after the last trial open failed; without an input to record from it is restricted.
// Speech is there when Debian's en-US model is;
// accessibility is the session's AT-SPI switch.
class LinuxPermissionChecks final : public QObject, public PermissionChecks {
    Q_OBJECT

public:
    static inline const QString microphoneOpenedKey = QStringLiteral("microphoneOpened");
    static constexpr Seconds trialDeadline { 2.0 };

    // `hardware` lists the inputs and opens the trial's; `typingUnavailable` is what the input
    // services found when they were made; `bus` carries the accessibility switch, read without
    // waiting from here on.
    LinuxPermissionChecks(UserDefaults& defaults, AudioHardware& hardware, SphinxModel model,
        std::optional<QString> typingUnavailable, QDBusConnection bus = QDBusConnection::sessionBus());
    ~LinuxPermissionChecks() override;

    CaptureAuthorization microphone() override;
    void tryMicrophone(std::function<void()> done) override;
    void microphoneOpened() override;
    AuthorizationStatus speech() override;
    bool accessibilityEnabled() override;
    bool accessibilityRunning() override;
    void turnOnAccessibility(std::function<void(bool)> done) override;
    std::optional<QString> typingUnavailable() const override { return m_typingUnavailable; }

private:
    struct Trial;
    static QCoro::Task<void> runTrial(std::shared_ptr<Trial> trial, std::shared_ptr<AudioEngine> engine);
    void trialEnded(bool opened);

    UserDefaults& m_defaults;
    AudioHardware& m_hardware;
    std::unique_ptr<AtspiStatus> m_accessibility;
    SphinxModel m_model;
    std::optional<QString> m_typingUnavailable;
    bool m_lastTrialFailed = false;
};

} // namespace cantomelle
