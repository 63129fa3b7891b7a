/*
 * Decides for each event whether a double tap is complete and whether the system should see the
 * event. handle() asks the detector first, against the count of other held keys from before the
 * event, then updates that count and the Globe claim flags. Both carry over between calls, so
 * events must arrive in order, also while blocked.
 */
#include "input/shortcuts/DoubleTapEventPolicy.h"

namespace cantomelle {

DoubleTapEventPolicy::DoubleTapEventPolicy(DoubleTapKey key, ModifierDoubleTapDetector detector)
    : m_key(key), m_detector(detector)
{
}

void DoubleTapEventPolicy::reset()
{
    m_detector.reset();
    m_claimedPress = false;
    m_forwardedChord = false;
    m_otherKeysDown = 0;
}

DoubleTapEventPolicy::Decision DoubleTapEventPolicy::handle(const ModifierTapEvent& event, bool blocked, bool singleTap)
{
    Decision decision;
    if (blocked) {
        // The detector does not run, so its last rejection stays.
        m_detector.reset();
    } else {
        // The detector comes first in the condition, so it sees the event even when a held key
        // rules out activation.
        decision.activate = m_detector.handle(event, singleTap) && m_otherKeysDown == 0;
    }
    switch (event.kind) {
    case ModifierTapEvent::Kind::modifier:
        if (m_key != DoubleTapKey::globe)
            break;
        if (event.down) {
            m_claimedPress = !blocked && !event.modified && m_otherKeysDown == 0;
            m_forwardedChord = false;
            decision.swallow = m_claimedPress;
        } else {
            // Globe down, A down, Globe up: the press was swallowed, A marks a chord, and so the
            // release is let through.
            decision.swallow = m_claimedPress && !m_forwardedChord;
            m_claimedPress = false;
            m_forwardedChord = false;
        }
        break;
    case ModifierTapEvent::Kind::keyDown:
        countHeldKeys(event, m_otherKeysDown);
        if (m_claimedPress)
            m_forwardedChord = true;
        break;
    case ModifierTapEvent::Kind::keyUp:
        countHeldKeys(event, m_otherKeysDown);
        break;
    case ModifierTapEvent::Kind::otherModifier:
    case ModifierTapEvent::Kind::pointerDown:
        if (m_claimedPress)
            m_forwardedChord = true;
        break;
    }
    return decision;
}

} // namespace cantomelle
