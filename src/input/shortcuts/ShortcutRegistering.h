#pragma once

#include "input/shortcuts/Shortcut.h"

namespace cantomelle {

// A registry of global hot keys, each under a registration id.
class ShortcutRegistering {
public:
    virtual ~ShortcutRegistering() = default;

    virtual bool registerShortcut(const Shortcut& shortcut, quint32 id) = 0;
    virtual void unregisterShortcut(quint32 id) = 0;
};

} // namespace cantomelle
