#pragma once

#include "input/shortcuts/DoubleTapKey.h"
#include "input/shortcuts/ModifierDoubleTapDetector.h"

namespace cantomelle {

// The detector with the held-key bookkeeping and the Globe key's claiming rules: a clean
// Globe press and its release are hidden from the system, a Globe chord is not.
class DoubleTapEventPolicy {
public:
    struct Decision {
        bool swallow = false;
        bool activate = false;
        bool operator==(const Decision&) const = default;
    };

    DoubleTapEventPolicy(DoubleTapKey key, ModifierDoubleTapDetector detector);

    // `blocked` while shortcut capture runs, or the recorder is busy and not recording;
    // `singleTap` while it records.
    Decision handle(const ModifierTapEvent& event, bool blocked, bool singleTap);

    // Forgets all progress, both counts and both claim flags.
    void reset();

    ModifierDoubleTapDetector& detector() { return m_detector; }
    const ModifierDoubleTapDetector& detector() const { return m_detector; }
    int otherKeysDown() const { return m_otherKeysDown; }

private:
    DoubleTapKey m_key;
    ModifierDoubleTapDetector m_detector;
    bool m_claimedPress = false;
    bool m_forwardedChord = false;
    int m_otherKeysDown = 0;
};

} // namespace cantomelle
