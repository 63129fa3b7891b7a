#pragma once

#include <QString>

#include <optional>

namespace cantomelle {

// A shortcut of the model (US-layout key position, modifier mask) in the forms the desktops'
// shortcut services take. Nothing for a key the form has no name for.

// Qt's key combination as an int: KGlobalAccel's form.
std::optional<int> qtKeyCombination(quint32 keyCode, quint32 modifiers);
// The shortcuts notation of freedesktop.org ("CTRL+ALT+d"): the portal's preferred trigger.
std::optional<QString> xdgShortcutTrigger(quint32 keyCode, quint32 modifiers);

} // namespace cantomelle
