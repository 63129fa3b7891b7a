#pragma once

#include "input/shortcuts/Shortcut.h"

#include <qcoro/qcorotask.h>

namespace cantomelle {

// A registry of global hot keys, each under a registration id. A registration may be
// answered later; it resumes on the main thread.
class ShortcutRegistering {
public:
    virtual ~ShortcutRegistering() = default;

    virtual QCoro::Task<bool> registerShortcut(Shortcut shortcut, quint32 id) = 0;
    virtual void unregisterShortcut(quint32 id) = 0;
};

} // namespace cantomelle
