/*
 * Registers the new shortcut under the id not in use and drops the old registration once that has
 * succeeded, so a refusal leaves the old one as it was.
 */
#include "input/shortcuts/ShortcutTransaction.h"

namespace cantomelle {

QCoro::Task<bool> ShortcutTransaction::apply(Shortcut shortcut)
{
    if (!shortcut.isValid())
        co_return false;
    quint32 newID = 1;
    if (m_active) {
        if (m_active->shortcut == shortcut)
            co_return true;
        newID = m_active->id == 1 ? 2 : 1;
    }
    // The local shared pointer keeps the registry alive across the suspension.
    const std::shared_ptr<ShortcutRegistering> registry = m_registry;
    auto registering = registry->registerShortcut(shortcut, newID);
    if (!co_await registering)
        co_return false;
    if (m_active)
        registry->unregisterShortcut(m_active->id);
    m_active = Active { shortcut, newID };
    co_return true;
}

} // namespace cantomelle
