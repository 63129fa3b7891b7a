#pragma once

#include "input/shortcuts/DoubleTapEventPolicy.h"
#include "platform/ShortcutEventTap.h"

#include <QUuid>

#include <functional>
#include <mutex>
#include <optional>

namespace cantomelle {

class InputDiagnostics;

// The tap thread's side of the double tap: feeds what the tap hears through the gesture
// policy and queues accepted gestures for the main thread. Made by DoubleTapShortcut; the
// tap's thread keeps it alive while it runs. Stopped once, never restarted.
class ShortcutEventMonitor final : public TapListener {
public:
    // The recorder's state as the gesture needs it.
    struct State {
        bool recording = false;
        // The global hot key is being re-recorded in settings.
        bool suspended = true;
        // The recorder is finishing a dictation.
        bool busy = false;
        bool operator==(const State&) const = default;
    };

    // One accepted gesture on its way to the main thread.
    struct Activation {
        QUuid revision;
        bool recording = false;
        // System uptime in seconds when the tap thread queued it.
        double queued = 0;
    };

    struct Setup {
        DoubleTapKey key = DoubleTapKey::control;
        double window = 0.35;
        State state;
        // Both are called on the tap thread.
        std::function<void(const Activation&)> onActivation;
        std::function<void(bool listening)> onAvailability;
        // System uptime in seconds; called on the tap thread.
        std::function<double()> uptime;
    };

    ShortcutEventMonitor(Setup setup, InputDiagnostics& diagnostics);

    // Main thread.
    void stop();
    void updateState(const State& state);
    // Still valid for the recorder's state now: the revision it was recognised under holds.
    bool isCurrent(const Activation& activation) const;

    // Tap thread.
    void tapAvailability(bool listening) override;
    void tapInterrupted() override;
    bool tapEvent(const TapEvent& tapEvent) override;

private:
    struct Snapshot {
        State state;
        QUuid revision;
    };

    std::optional<Snapshot> snapshot() const;
    void recordBeforeDecision(const ModifierTapEvent& event, bool blocked);
    void recordDecision(const DoubleTapEventPolicy::Decision& decision);
    void queueActivation(const Snapshot& snapshot);

    const Setup m_setup;
    InputDiagnostics& m_diagnostics;

    mutable std::mutex m_lock;
    State m_state;
    QUuid m_revision = QUuid::createUuid();
    bool m_stopped = false;

    // Tap thread only.
    DoubleTapEventPolicy m_policy;
    std::optional<QUuid> m_policyRevision;
};

} // namespace cantomelle
