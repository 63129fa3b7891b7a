#pragma once

#include <QString>

#include <optional>

namespace cantomelle {

// A shortcut of the model (US-layout key position, modifier mask) in the forms the desktops'
// shortcut services take. Nothing for a key the form has no name for.

// Qt's key combination as an int: KGlobalAccel's form.
std::optional<int> qtKeyCombination(quint32 keyCode, quint32 modifiers);

struct KeyPositionAndModifiers {
    quint32 keyCode = 0;
    quint32 modifiers = 0;
};

// The shortcut of Qt's key combination, the other way: nothing for a key the model has no
// position for.
std::optional<KeyPositionAndModifiers> fromQtKeyCombination(int combination);
// The shortcuts notation of freedesktop.org ("CTRL+ALT+d"): the portal's preferred trigger.
std::optional<QString> xdgShortcutTrigger(quint32 keyCode, quint32 modifiers);

} // namespace cantomelle
