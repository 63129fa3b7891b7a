#pragma once

#include "input/shortcuts/MacShortcut.h"

namespace cantomelle {

// A registry of global hot keys, each under a registration id.
class MacShortcutRegistering {
public:
    virtual ~MacShortcutRegistering() = default;

    virtual bool registerShortcut(const MacShortcut& shortcut, quint32 id) = 0;
    virtual void unregisterShortcut(quint32 id) = 0;
};

} // namespace cantomelle
