#include "input/shortcuts/ModifierDoubleTapDetector.h"

#include <algorithm>
#include <cmath>

namespace cantomelle {

namespace {

// Times come as decimal seconds (milliseconds on X11), so a press of exactly the limit may
// differ from it by a rounding error; the limits are inclusive.
constexpr double kRounding = 1e-9;

bool exceeds(double duration, double limit)
{
    return duration > limit + kRounding;
}

} // namespace

void countHeldKeys(const ModifierTapEvent& event, int& keysDown)
{
    if (event.kind == ModifierTapEvent::Kind::keyDown && !event.isRepeat)
        ++keysDown;
    else if (event.kind == ModifierTapEvent::Kind::keyUp)
        keysDown = std::max(0, keysDown - 1);
}

ModifierDoubleTapDetector ModifierDoubleTapDetector::forWindow(double window)
{
    return ModifierDoubleTapDetector(std::max(window, 0.35), window);
}

ModifierDoubleTapDetector::ModifierDoubleTapDetector(double maximumPress, double maximumGap)
    : m_maximumPress(maximumPress), m_maximumGap(maximumGap)
{
}

void ModifierDoubleTapDetector::clearProgress()
{
    m_pressedAt.reset();
    m_firstRelease.reset();
}

void ModifierDoubleTapDetector::reset()
{
    clearProgress();
    m_lastEvent.reset();
    m_otherKeysDown = 0;
}

int ModifierDoubleTapDetector::progressCode() const
{
    if (m_pressedAt)
        return 2;
    return m_firstRelease ? 1 : 0;
}

bool ModifierDoubleTapDetector::handle(const ModifierTapEvent& event, bool singleTap)
{
    m_rejection = Rejection::none;
    if (singleTap != m_singleTap) {
        clearProgress();
        m_singleTap = singleTap;
    }
    const double t = event.time;
    if (!std::isfinite(t) || (m_lastEvent && !(t >= *m_lastEvent))) {
        reset();
        m_rejection = Rejection::invalidTime;
        return false;
    }
    m_lastEvent = t;
    if (event.kind == ModifierTapEvent::Kind::modifier)
        return handleModifier(event);
    countHeldKeys(event, m_otherKeysDown);
    clearProgress();
    return false;
}

bool ModifierDoubleTapDetector::handleModifier(const ModifierTapEvent& event)
{
    const double t = event.time;
    if (event.modified || m_otherKeysDown != 0) {
        clearProgress();
        m_rejection = Rejection::modifiedOrHeld;
        return false;
    }
    if (event.down) {
        if (m_pressedAt) {
            clearProgress();
            m_rejection = Rejection::duplicateDown;
            return false;
        }
        if (m_firstRelease && exceeds(t - *m_firstRelease, m_maximumGap)) {
            m_firstRelease.reset();
            m_rejection = Rejection::gapExpired;
        }
        m_pressedAt = t;
        return false;
    }
    // A release of a key not held (the press came before we listened, or the server told the
    // release twice) says nothing about the gesture: a first tap already made stays.
    if (!m_pressedAt) {
        m_rejection = Rejection::orphanRelease;
        return false;
    }
    const double held = t - *m_pressedAt;
    m_pressedAt.reset();
    if (exceeds(held, m_maximumPress)) {
        m_firstRelease.reset();
        m_rejection = Rejection::longPress;
        return false;
    }
    if (m_singleTap || m_firstRelease) {
        m_firstRelease.reset();
        return true;
    }
    m_firstRelease = t;
    return false;
}

} // namespace cantomelle
