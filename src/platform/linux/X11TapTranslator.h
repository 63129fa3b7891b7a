#pragma once

#include "platform/ShortcutEventTap.h"

#include <QtGlobal>

#include <array>
#include <optional>
#include <set>
#include <vector>

namespace cantomelle {

// What a key code means to the double tap.
enum class X11TapKeyRole : quint8 {
    plain,
    // Control_L or Control_R: the key whose taps count.
    control,
    // Shift, Alt, Super or AltGr: held, they make a Control tap a shortcut.
    modifying,
    // Any other key of the modifier map (Caps Lock, Num Lock ...).
    otherModifier,
};
using X11TapKeyRoles = std::array<X11TapKeyRole, 256>;

// The role of a key from its keysyms and whether the modifier map holds it.
X11TapKeyRole tapKeyRole(const std::vector<quint32>& keysyms, bool inModifierMap);

// Turns XInput2 raw events, which carry only a key code, a source device and a 32-bit
// server time in milliseconds, into what the gesture needs. It tracks what is held (raw
// events never repeat) and the brackets our own pastes make. Tap thread only.
class X11TapTranslator {
public:
    void setKeyRoles(const X11TapKeyRoles& roles) { m_roles = roles; }
    // The XTEST devices, whose keys inside a paste bracket are ours.
    void setSyntheticDevices(std::set<quint16> devices) { m_syntheticDevices = std::move(devices); }
    void setPasteBracket(bool open) { m_pasteOpen = open; }
    // Keys held on a device that went away would stay held for ever.
    void forgetHeldKeys();

    // Nothing for a repeated modifier press, which the gesture never sees, nor for the release
    // of a key not held.
    std::optional<TapEvent> key(bool press, quint8 keycode, quint16 sourceDevice, quint32 serverTime);
    // Buttons 1 to 3, 8 and 9; nothing for the wheel.
    std::optional<TapEvent> button(quint32 button, quint32 serverTime);

private:
    double seconds(quint32 serverTime);
    bool modifyingHeld() const { return !m_modifyingHeld.empty(); }

    X11TapKeyRoles m_roles {};
    std::set<quint16> m_syntheticDevices;
    bool m_pasteOpen = false;
    std::set<quint8> m_held;
    std::set<quint8> m_modifyingHeld;
    std::optional<quint32> m_lastTime;
    quint64 m_wraps = 0;
};

} // namespace cantomelle
