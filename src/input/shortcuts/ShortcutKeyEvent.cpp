/*
 * Builds a shortcut from a Qt key press, taking the modifiers from Qt's flags and the key from a
 * lookup of its native keysym, so the stored value is a position and not a Qt key code.
 */
#include "input/shortcuts/ShortcutKeyEvent.h"

#include <QKeyEvent>

namespace cantomelle {

namespace {

// Pressing Alt while Ctrl is held arrives as a key press with the Ctrl flag set. Without this list
// it could be taken for a finished combination.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<Shortcut> shortcutFromKeyEvent(const QKeyEvent& event, const KeyPositionLookup& keyPosition)
{
    const Qt::KeyboardModifiers flags = event.modifiers();
    quint32 modifiers = 0;
    if (flags & Qt::MetaModifier)
        modifiers |= Shortcut::command;
    if (flags & Qt::AltModifier)
        modifiers |= Shortcut::option;
    if (flags & Qt::ControlModifier)
        modifiers |= Shortcut::control;
    if (flags & Qt::ShiftModifier)
        modifiers |= Shortcut::shift;
    // An empty lookup is refused here because calling an empty std::function throws.
    if (!(modifiers & (Shortcut::command | Shortcut::option | Shortcut::control)) || isModifierKey(event.key())
        || event.isAutoRepeat() || !keyPosition)
        return std::nullopt;
    const auto position = keyPosition(event.nativeVirtualKey());
    // Position 0 is the A key, so only a missing value is refused.
    if (!position)
        return std::nullopt;
    return Shortcut { *position, modifiers };
}

} // namespace cantomelle
