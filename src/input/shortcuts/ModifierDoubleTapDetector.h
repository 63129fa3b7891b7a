#pragma once

#include "platform/ModifierTapEvent.h"

#include <optional>

namespace cantomelle {

// Counts the non-modifier keys held: a press that is no repeat adds one, a release takes one
// away, never below zero.
void countHeldKeys(const ModifierTapEvent& event, int& keysDown);

// Recognises press-release-press-release of one modifier key within time limits, or one
// press-release in single-tap mode. A plain value: every event carries its own time.
class ModifierDoubleTapDetector {
public:
    // Why the last event did not advance the gesture; the codes are logged.
    enum class Rejection { none, invalidTime, modifiedOrHeld, duplicateDown, orphanRelease, longPress, gapExpired };

    // For the window w (already within 0.2 ... 0.6): press limit max(w, 0.35), gap limit w.
    static ModifierDoubleTapDetector forWindow(double window);
    ModifierDoubleTapDetector(double maximumPress, double maximumGap);

    // True when this event completes the gesture.
    bool handle(const ModifierTapEvent& event, bool singleTap);

    // Forgets the press in progress and the first tap.
    void clearProgress();
    // Also forgets the last event time and the held keys.
    void reset();

    Rejection diagnosticRejection() const { return m_rejection; }
    double maximumPress() const { return m_maximumPress; }
    double maximumGap() const { return m_maximumGap; }
    int otherKeysDown() const { return m_otherKeysDown; }
    // 0 idle, 1 waiting for the second tap, 2 key pressed.
    int progressCode() const;

private:
    bool handleModifier(const ModifierTapEvent& event);

    Rejection m_rejection = Rejection::none;
    double m_maximumPress;
    double m_maximumGap;
    std::optional<double> m_pressedAt;
    std::optional<double> m_firstRelease;
    std::optional<double> m_lastEvent;
    int m_otherKeysDown = 0;
    bool m_singleTap = false;
};

} // namespace cantomelle
