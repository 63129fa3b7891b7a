#pragma once

#include "input/shortcuts/Shortcut.h"

#include <functional>
#include <optional>

class QKeyEvent;

namespace cantomelle {

// The key position (US layout) of a native keysym, or nothing for a key without one.
using KeyPositionLookup = std::function<std::optional<quint32>(quint32 keysym)>;

// The shortcut a typed combination makes: Ctrl, Alt, Super and Shift become Control, Option,
// Command and Shift. Nothing without Ctrl, Alt or Super, for a modifier key itself, for a
// key repeat, or for a key that has no position.
std::optional<Shortcut> shortcutFromKeyEvent(const QKeyEvent& event, const KeyPositionLookup& keyPosition);

} // namespace cantomelle
