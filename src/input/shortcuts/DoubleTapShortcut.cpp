/*
 * Takes a double tap from the key monitor to the action, with everything that changes state
 * running on the main thread. configure() stores the key and window and restart() replaces the
 * monitor and its tap under a fresh epoch. Their reports come back through postToMain() to
 * handleAvailability() and handleActivation(), which drop those of an earlier epoch. While a key
 * is chosen, a repeating watchdog restarts a tap that is not listening. An accepted start gesture
 * stays pending until listeningStarted() turns it into a delay.
 */
#include "input/shortcuts/DoubleTapShortcut.h"

#include "input/shortcuts/InputDiagnostics.h"
#include "platform/ShortcutEventTap.h"
#include "runtime/MainThread.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace cantomelle {

namespace {

TapModifier tapModifier(DoubleTapKey key)
{
    return key == DoubleTapKey::globe ? TapModifier::globe : TapModifier::control;
}

} // namespace

DoubleTapShortcut::DoubleTapShortcut(std::function<bool()> suspended, std::function<bool()> recording,
                                     std::function<void()> action, Services services, QObject* parent)
    : QObject(parent), m_suspended(std::move(suspended)), m_recording(std::move(recording)),
      m_action(std::move(action)), m_services(std::move(services))
{
}

DoubleTapShortcut::~DoubleTapShortcut()
{
    // The wake holds a bare `this`, so it must not outlive the object; the monitor's callbacks
    // hold a QPointer instead.
    cancelWatchdog();
    stopMonitor();
}

double DoubleTapShortcut::normalizedWindow(double window)
{
    // NaN would pass through the clamp unchanged, so it is caught here. For the rest, 0.1 gives
    // 0.2 and 2.0 gives 0.6.
    if (!std::isfinite(window) || window <= 0)
        return defaultWindow;
    return std::clamp(window, minimumWindow, maximumWindow);
}

DoubleTapKey DoubleTapShortcut::keyFromDefaults(const std::optional<QString>& raw)
{
    if (!raw)
        return DoubleTapKey::off;
    return fromRawValue<DoubleTapKey>(QStringView(*raw)).value_or(DoubleTapKey::off);
}

void DoubleTapShortcut::observe(std::function<ShortcutEventMonitor::State()> read)
{
    m_readState = std::move(read);
    refreshState();
}

void DoubleTapShortcut::refreshState()
{
    if (!m_readState)
        return;
    // Kept even with no monitor running, because startMonitor() hands it to the next one.
    m_state = m_readState();
    if (m_monitor)
        m_monitor->monitor->updateState(m_state);
}

void DoubleTapShortcut::configure(DoubleTapKey key, double window)
{
    const double normalized = normalizedWindow(window);
    // Compares the clamped value: going from 0.9 to 0.6 changes nothing, as both mean 0.6. Without
    // a monitor the same settings still restart, which gives a failed start another try.
    if (key == m_key && normalized == m_window && m_monitor)
        return;
    m_key = key;
    m_window = normalized;
    restart();
}

void DoubleTapShortcut::restart()
{
    // Renewed before the old monitor stops, so that reports it has already posted no longer match
    // when they arrive.
    m_epoch = QUuid::createUuid();
    stopMonitor();
    if (m_key == DoubleTapKey::off) {
        cancelWatchdog();
        setAvailability(Availability::disabled);
        return;
    }
    // A call from watchdogTick() finds the next wake already set, so two never run side by side.
    if (!m_watchdog)
        scheduleWatchdog();
    // Set before the start, so that it cannot overwrite what the new monitor reports; only
    // handleAvailability() moves it on to monitoring.
    setAvailability(Availability::monitorUnavailable);
    // Where no tap can work (another kind of session, a key the display never reports)
    // nothing is started, and the watchdog starts nothing either.
    if (m_services.tap.canListen(tapModifier(m_key)))
        startMonitor();
    // Sent even if the availability stayed the same, since the key or the window may have changed.
    Q_EMIT changed();
}

void DoubleTapShortcut::applicationActivated()
{
    if (m_key != DoubleTapKey::off && m_availability != Availability::monitoring)
        restart();
}

void DoubleTapShortcut::startMonitor()
{
    // The callbacks can run on the tap's thread, so they carry copies and look at the object only
    // once they are on the main thread.
    const QUuid epoch = m_epoch;
    const QPointer<DoubleTapShortcut> self(this);
    ShortcutEventMonitor::Setup setup;
    setup.key = m_key;
    setup.window = normalizedWindow(m_window);
    setup.state = m_state;
    setup.uptime = m_services.uptime;
    setup.onActivation = [self, epoch](const ShortcutEventMonitor::Activation& activation) {
        postToMain([self, epoch, activation] {
            if (self)
                self->handleActivation(epoch, activation);
        });
    };
    setup.onAvailability = [self, epoch](bool listening) {
        postToMain([self, epoch, listening] {
            if (self)
                self->handleAvailability(epoch, listening);
        });
    };
    auto monitor = std::make_shared<ShortcutEventMonitor>(std::move(setup), m_services.diagnostics);
    auto tap = m_services.tap.start(tapModifier(m_key), monitor);
    m_monitor = Running { std::move(monitor), std::move(tap) };
}

void DoubleTapShortcut::stopMonitor()
{
    if (!m_monitor)
        return;
    m_monitor->monitor->stop();
    if (m_monitor->tap)
        m_monitor->tap->stop();
    m_monitor.reset();
}

void DoubleTapShortcut::scheduleWatchdog()
{
    m_watchdog = clock().scheduleWake(clock().now() + watchdogInterval, [this] {
        // This wake has fired; its id is dropped so that cancelWatchdog() never cancels a spent
        // one.
        m_watchdog.reset();
        watchdogTick();
    });
}

void DoubleTapShortcut::cancelWatchdog()
{
    if (m_watchdog)
        clock().cancelWake(*m_watchdog);
    m_watchdog.reset();
}

void DoubleTapShortcut::watchdogTick()
{
    scheduleWatchdog();
    // Retries a tap that failed or broke.
    if (m_availability != Availability::monitoring && m_services.tap.canListen(tapModifier(m_key)))
        restart();
}

void DoubleTapShortcut::handleAvailability(const QUuid& epoch, bool listening)
{
    if (epoch != m_epoch)
        return;
    setAvailability(listening ? Availability::monitoring : Availability::monitorUnavailable);
}

void DoubleTapShortcut::handleActivation(const QUuid& epoch, const ShortcutEventMonitor::Activation& activation)
{
    if (epoch != m_epoch || !m_monitor || !m_monitor->monitor->isCurrent(activation))
        return;
    // The toggle acts on the recorder as it is now. A gesture made to start, arriving after
    // recording has begun by other means, would stop it, so a mismatch drops the gesture.
    if (m_suspended() || m_recording() != activation.recording)
        return;
    const double handled = m_services.uptime ? m_services.uptime() : 0.0;
    if (onActionDelay)
        onActionDelay(activation.queued, handled);
    // Set before the action runs, because the action may lead to listeningStarted(). A stop
    // gesture clears what an earlier start left.
    m_pendingStartGesture = activation.recording ? std::nullopt : std::optional(activation.queued);
    m_lastActivation = clock().date();
    Q_EMIT changed();
    m_action();
}

void DoubleTapShortcut::listeningStarted(double uptime)
{
    // Taken out whatever the outcome, so one gesture is measured at most once. Queued at 100.0 and
    // listening at 100.25 gives 0.25 s, logged as 250; listening at 110.0 is already too late.
    const auto pending = std::exchange(m_pendingStartGesture, std::nullopt);
    if (!pending || *pending > uptime || uptime - *pending >= startDelayLimit)
        return;
    const double delay = uptime - *pending;
    m_lastStartDelay = delay;
    m_services.diagnostics.recordValue(InputDiagnosticEvent::started, {}, [delay] { return qint64(delay * 1000.0); });
    Q_EMIT changed();
}

void DoubleTapShortcut::setAvailability(Availability availability)
{
    if (m_availability == availability)
        return;
    m_availability = availability;
    Q_EMIT changed();
}

} // namespace cantomelle
