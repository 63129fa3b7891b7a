/*
 * Turns raw tap events into activations while the main thread may change the recorder's state at
 * any moment. The state, the revision and the stop flag are shared under m_lock, whereas the
 * gesture policy belongs to the tap thread and needs no lock. A changed state, an interruption or
 * a stop creates a new revision. Every event works from one snapshot, and a gesture carries its
 * revision along, so it is compared once when queued and again through isCurrent() before the main
 * thread acts on it.
 */
#include "input/shortcuts/ShortcutEventMonitor.h"

#include "input/shortcuts/InputDiagnostics.h"

namespace cantomelle {

// The later initialisers read m_setup, not the moved-from parameter, which works because m_setup
// is declared first.
ShortcutEventMonitor::ShortcutEventMonitor(Setup setup, InputDiagnostics& diagnostics)
    : m_setup(std::move(setup)), m_diagnostics(diagnostics), m_state(m_setup.state),
      m_policy(m_setup.key, ModifierDoubleTapDetector::forWindow(m_setup.window))
{
}

void ShortcutEventMonitor::stop()
{
    const std::lock_guard lock(m_lock);
    m_stopped = true;
    // Whatever was queued before now fails its check.
    m_revision = QUuid::createUuid();
}

void ShortcutEventMonitor::updateState(const State& state)
{
    const std::lock_guard lock(m_lock);
    // An equal state must keep its revision; a new one would throw away a half-done gesture and
    // any activation on its way.
    if (m_state == state)
        return;
    m_state = state;
    m_revision = QUuid::createUuid();
}

bool ShortcutEventMonitor::isCurrent(const Activation& activation) const
{
    const std::lock_guard lock(m_lock);
    // Busy blocks only while not recording: recording and busy together still pass, busy alone
    // does not. The rule must match `blocked` in tapEvent().
    return !m_stopped && m_revision == activation.revision && m_state.recording == activation.recording
        && !m_state.suspended && (m_state.recording || !m_state.busy);
}

void ShortcutEventMonitor::tapAvailability(bool listening)
{
    if (m_setup.onAvailability)
        m_setup.onAvailability(listening);
}

void ShortcutEventMonitor::tapInterrupted()
{
    m_diagnostics.recordValue(InputDiagnosticEvent::recovered, {}, [] { return 1; });
    // Resetting clears the gesture on this thread; the new revision below also voids activations
    // that are already queued.
    m_policy.reset();
    const std::lock_guard lock(m_lock);
    m_revision = QUuid::createUuid();
}

std::optional<ShortcutEventMonitor::Snapshot> ShortcutEventMonitor::snapshot() const
{
    const std::lock_guard lock(m_lock);
    if (m_stopped)
        return std::nullopt;
    return Snapshot { m_state, m_revision };
}

bool ShortcutEventMonitor::tapEvent(const TapEvent& tapEvent)
{
    const auto current = snapshot();
    if (!current)
        return false;
    // m_policyRevision starts empty, so the first event comes through here as well. Only the
    // gesture's progress is dropped: the count of held keys stays, as those keys are still down.
    if (m_policyRevision != current->revision) {
        // The recorder changed state: a half-done gesture no longer means what it meant.
        m_policy.detector().clearProgress();
        m_policyRevision = current->revision;
    }
    // Key events from the program's own paste pass through unswallowed, without reaching the
    // policy or the diagnostics.
    if (tapEvent.fromOwnPaste)
        return false;
    const ModifierTapEvent& event = tapEvent.event;
    const bool blocked = current->state.suspended || (current->state.busy && !current->state.recording);
    // Recorded ahead of the policy, so the log shows the detector state that the event met rather
    // than the one it left behind.
    recordBeforeDecision(event, blocked);
    const auto decision = m_policy.handle(event, blocked, current->state.recording);
    if (event.kind == ModifierTapEvent::Kind::modifier)
        recordDecision(decision);
    if (decision.activate)
        queueActivation(*current);
    return decision.swallow;
}

void ShortcutEventMonitor::recordBeforeDecision(const ModifierTapEvent& event, bool blocked)
{
    using E = InputDiagnosticEvent;
    switch (event.kind) {
    case ModifierTapEvent::Kind::otherModifier:
        m_diagnostics.record(E::modifier);
        return;
    case ModifierTapEvent::Kind::keyDown:
        m_diagnostics.recordValue(E::keyTransition, {}, [] { return 1; });
        return;
    case ModifierTapEvent::Kind::keyUp:
        m_diagnostics.recordValue(E::keyTransition, {}, [] { return 0; });
        return;
    case ModifierTapEvent::Kind::pointerDown:
        m_diagnostics.record(E::pointer);
        return;
    case ModifierTapEvent::Kind::modifier:
        break;
    }
    const auto& detector = m_policy.detector();
    m_diagnostics.record(E::function, {}, [&] { return event.down; }, [&] { return event.modified; });
    m_diagnostics.record(E::heldKeys, {}, [&] { return m_policy.otherKeysDown(); },
        [&] { return detector.otherKeysDown(); });
    // The time is logged in milliseconds within a window of 1000 seconds: 1234.5 s becomes
    // 1234500, then 234500.
    m_diagnostics.record(E::detectorState, {}, [&] { return detector.progressCode(); },
        [&] { return qint64(event.time * 1000.0) % 1'000'000; });
    m_diagnostics.recordValue(E::suspended, {}, [&] { return blocked; });
}

void ShortcutEventMonitor::recordDecision(const DoubleTapEventPolicy::Decision& decision)
{
    using E = InputDiagnosticEvent;
    m_diagnostics.record(E::policyResult, {}, [&] { return decision.swallow; }, [&] { return decision.activate; });
    m_diagnostics.recordValue(E::rejectedGesture, {}, [&] { return int(m_policy.detector().diagnosticRejection()); });
}

void ShortcutEventMonitor::queueActivation(const Snapshot& snapshot)
{
    // Without an uptime function the activation carries 0 as its time.
    const double queued = m_setup.uptime ? m_setup.uptime() : 0.0;
    std::optional<Activation> activation;
    {
        const std::lock_guard lock(m_lock);
        // The main thread may have changed the state or stopped the monitor since the snapshot was
        // taken, so the revision is compared again under the lock.
        if (!m_stopped && m_revision == snapshot.revision)
            activation = Activation { m_revision, m_state.recording, queued };
    }
    // Called after the lock is released: the mutex is not recursive, so a callback that asked
    // isCurrent() would otherwise deadlock.
    if (activation && m_setup.onActivation)
        m_setup.onActivation(*activation);
}

} // namespace cantomelle
