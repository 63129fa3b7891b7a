#include "input/shortcuts/ShortcutTransaction.h"

namespace cantomelle {

bool ShortcutTransaction::apply(const Shortcut& shortcut)
{
    if (!shortcut.isValid())
        return false;
    quint32 newID = 1;
    if (m_active) {
        if (m_active->shortcut == shortcut)
            return true;
        newID = m_active->id == 1 ? 2 : 1;
    }
    if (!m_registry.registerShortcut(shortcut, newID))
        return false;
    if (m_active)
        m_registry.unregisterShortcut(m_active->id);
    m_active = Active{shortcut, newID};
    return true;
}

} // namespace cantomelle
