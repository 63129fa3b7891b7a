#pragma once

namespace cantomelle {

// One keyboard or pointer event as the double tap sees it; `time` is the event's own
// timestamp in seconds.
struct ModifierTapEvent {
    enum class Kind {
        // The chosen modifier key went down or up; `modified` when another modifier is held.
        modifier,
        otherModifier,
        keyDown,
        keyUp,
        pointerDown,
    };

    Kind kind = Kind::keyUp;
    bool down = false;
    bool modified = false;
    bool isRepeat = false;
    double time = 0;

    static ModifierTapEvent modifierChange(bool down, bool modified, double time)
    {
        return { Kind::modifier, down, modified, false, time };
    }
    static ModifierTapEvent otherModifierChange(double time) { return { Kind::otherModifier, false, false, false, time }; }
    static ModifierTapEvent keyPress(bool isRepeat, double time) { return { Kind::keyDown, false, false, isRepeat, time }; }
    static ModifierTapEvent keyRelease(double time) { return { Kind::keyUp, false, false, false, time }; }
    static ModifierTapEvent pointerPress(double time) { return { Kind::pointerDown, false, false, false, time }; }
};

} // namespace cantomelle
