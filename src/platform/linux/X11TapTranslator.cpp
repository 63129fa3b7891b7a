#include "platform/linux/X11TapTranslator.h"

#include <algorithm>

namespace cantomelle {

namespace {

constexpr quint32 controlL = 0xffe3;
constexpr quint32 controlR = 0xffe4;
// Shift_L/R, Meta_L/R, Alt_L/R, Super_L/R, ISO_Level3_Shift, Mode_switch.
constexpr std::array<quint32, 10> modifyingKeysyms { 0xffe1, 0xffe2, 0xffe7, 0xffe8, 0xffe9, 0xffea, 0xffeb, 0xffec,
    0xfe03, 0xff7e };

bool contains(const std::vector<quint32>& keysyms, quint32 keysym)
{
    return std::find(keysyms.begin(), keysyms.end(), keysym) != keysyms.end();
}

} // namespace

X11TapKeyRole tapKeyRole(const std::vector<quint32>& keysyms, bool inModifierMap)
{
    if (!keysyms.empty() && (keysyms.front() == controlL || keysyms.front() == controlR))
        return X11TapKeyRole::control;
    for (quint32 keysym : modifyingKeysyms) {
        if (contains(keysyms, keysym))
            return X11TapKeyRole::modifying;
    }
    return inModifierMap ? X11TapKeyRole::otherModifier : X11TapKeyRole::plain;
}

void X11TapTranslator::forgetHeldKeys()
{
    m_held.clear();
    m_modifyingHeld.clear();
}

double X11TapTranslator::seconds(quint32 serverTime)
{
    // The server's clock wraps after 49.7 days; a jump back by more than half its range is
    // a wrap, a smaller one an event out of order.
    if (m_lastTime && serverTime < *m_lastTime && *m_lastTime - serverTime > 0x80000000u)
        ++m_wraps;
    m_lastTime = serverTime;
    return double((m_wraps << 32) + serverTime) / 1000.0;
}

std::optional<TapEvent> X11TapTranslator::key(bool press, quint8 keycode, quint16 sourceDevice, quint32 serverTime)
{
    const double time = seconds(serverTime);
    const bool ours = m_pasteOpen && m_syntheticDevices.contains(sourceDevice);
    const bool wasHeld = m_held.contains(keycode);
    // Raw events report a release the server itself drops because the key is not down: XTest
    // clients such as xdotool release a modifier key twice, once as the key and once as its
    // own modifier (the repeated press the server drops whole). It is no key going up.
    if (!press && !wasHeld)
        return std::nullopt;
    if (press)
        m_held.insert(keycode);
    else
        m_held.erase(keycode);
    switch (m_roles[keycode]) {
    case X11TapKeyRole::control:
        if (press && wasHeld)
            return std::nullopt;
        return TapEvent { ModifierTapEvent::modifierChange(press, modifyingHeld(), time), ours };
    case X11TapKeyRole::modifying:
        if (press)
            m_modifyingHeld.insert(keycode);
        else
            m_modifyingHeld.erase(keycode);
        [[fallthrough]];
    case X11TapKeyRole::otherModifier:
        if (press && wasHeld)
            return std::nullopt;
        return TapEvent { ModifierTapEvent::otherModifierChange(time), ours };
    case X11TapKeyRole::plain:
        break;
    }
    if (press)
        return TapEvent { ModifierTapEvent::keyPress(wasHeld, time), ours };
    return TapEvent { ModifierTapEvent::keyRelease(time), ours };
}

std::optional<TapEvent> X11TapTranslator::button(quint32 button, quint32 serverTime)
{
    const double time = seconds(serverTime);
    if ((button >= 1 && button <= 3) || button == 8 || button == 9)
        return TapEvent { ModifierTapEvent::pointerPress(time) };
    return std::nullopt;
}

} // namespace cantomelle
