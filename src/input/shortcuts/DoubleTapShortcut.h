#pragma once

#include "input/shortcuts/DoubleTapKey.h"
#include "input/shortcuts/ShortcutEventMonitor.h"
#include "runtime/Clock.h"

#include <QObject>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace cantomelle {

class InputDiagnostics;
class RunningTap;
class ShortcutEventTap;

// The second dictation shortcut: a quick double tap of a modifier key starts dictation, a
// single tap stops it. The gesture is recognised on the tap's thread; an accepted one is
// re-checked here against the recorder's state before `action` runs. Main thread only.
class DoubleTapShortcut final : public QObject {
    Q_OBJECT

public:
    enum class Availability { disabled, monitorUnavailable, monitoring };

    static inline const QString keyDefaultsKey = QStringLiteral("macDoubleTapKey");
    static inline const QString windowDefaultsKey = QStringLiteral("macDoubleTapWindow");
    static constexpr double defaultWindow = 0.35;
    static constexpr double minimumWindow = 0.2;
    static constexpr double maximumWindow = 0.6;
    static constexpr Seconds watchdogInterval { 3.0 };
    // A start gesture older than this when listening begins is not a start delay.
    static constexpr double startDelayLimit = 10.0;

    struct Services {
        ShortcutEventTap& tap;
        InputDiagnostics& diagnostics;
        // System uptime in seconds, the clock the recorder reports listening on; called on
        // the tap thread too.
        std::function<double()> uptime;
    };

    // `suspended` is true while the hot key is being re-recorded (or its model is gone);
    // `recording` reads the recorder now; `action` is its toggle. Starts nothing.
    DoubleTapShortcut(std::function<bool()> suspended, std::function<bool()> recording, std::function<void()> action,
                      Services services, QObject* parent = nullptr);
    ~DoubleTapShortcut() override;

    // Zero, negative or non-finite gives 0.35; anything else is clamped to 0.2 ... 0.6.
    static double normalizedWindow(double window);
    // The stored raw value; anything unknown reads as off.
    static DoubleTapKey keyFromDefaults(const std::optional<QString>& raw);

    // `read` gives the recording, suspended and busy flags now; it is read at once and at
    // every refreshState.
    void observe(std::function<ShortcutEventMonitor::State()> read);
    void refreshState();

    void configure(DoubleTapKey key, double window);
    void restart();
    // The application became active. An X11 tap is never switched off behind its back, so
    // only a tap that is not listening is started again; a listening one keeps running,
    // with a gesture in progress.
    void applicationActivated();

    // The recorder began listening at `uptime`: a start gesture shortly before it becomes
    // the start delay.
    void listeningStarted(double uptime);

    DoubleTapKey key() const { return m_key; }
    double window() const { return m_window; }
    Availability availability() const { return m_availability; }
    // Wall-clock date of the last accepted gesture.
    std::optional<double> lastActivation() const { return m_lastActivation; }
    std::optional<double> lastStartDelay() const { return m_lastStartDelay; }
    std::optional<double> pendingStartGesture() const { return m_pendingStartGesture; }
    const ShortcutEventMonitor::State& state() const { return m_state; }
    bool hasMonitor() const { return bool(m_monitor); }

    // Told the queued and the handling uptime of every accepted gesture before it acts.
    std::function<void(double queued, double handled)> onActionDelay;

Q_SIGNALS:
    void changed();

private:
    struct Running {
        std::shared_ptr<ShortcutEventMonitor> monitor;
        std::unique_ptr<RunningTap> tap;
    };

    void stopMonitor();
    void startMonitor();
    void scheduleWatchdog();
    void cancelWatchdog();
    void watchdogTick();
    void handleActivation(const QUuid& epoch, const ShortcutEventMonitor::Activation& activation);
    void handleAvailability(const QUuid& epoch, bool listening);
    void setAvailability(Availability availability);

    std::function<bool()> m_suspended;
    std::function<bool()> m_recording;
    std::function<void()> m_action;
    Services m_services;
    std::function<ShortcutEventMonitor::State()> m_readState;

    DoubleTapKey m_key = DoubleTapKey::off;
    double m_window = defaultWindow;
    Availability m_availability = Availability::disabled;
    std::optional<double> m_lastActivation;
    std::optional<double> m_lastStartDelay;
    std::optional<double> m_pendingStartGesture;
    ShortcutEventMonitor::State m_state;
    std::optional<Running> m_monitor;
    std::optional<Clock::WakeId> m_watchdog;
    QUuid m_epoch = QUuid::createUuid();
};

} // namespace cantomelle
