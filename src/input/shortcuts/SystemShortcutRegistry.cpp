/*
 * Maps the callers' ids to the references the hot keys hand out: a granted registration stores its
 * reference, and unregistering or destruction gives it back.
 */
#include "input/shortcuts/SystemShortcutRegistry.h"

namespace cantomelle {

SystemShortcutRegistry::SystemShortcutRegistry(GlobalHotKeys& hotKeys) : m_hotKeys(hotKeys)
{
}

SystemShortcutRegistry::~SystemShortcutRegistry()
{
    for (const auto& [id, reference] : m_refs)
        m_hotKeys.unregisterHotKey(reference);
}

QCoro::Task<bool> SystemShortcutRegistry::registerShortcut(Shortcut shortcut, quint32 id)
{
    auto registering = m_hotKeys.registerHotKey(shortcut.keyCode, shortcut.modifiers, HotKeyID { signature, id });
    const HotKeyRegistration reference = co_await registering;
    if (!reference)
        co_return false;
    // A reference still held under this id is given back before it is overwritten; otherwise
    // nothing could unregister it later.
    if (auto old = m_refs.find(id); old != m_refs.end())
        m_hotKeys.unregisterHotKey(old->second);
    m_refs[id] = *reference;
    co_return true;
}

void SystemShortcutRegistry::unregisterShortcut(quint32 id)
{
    auto it = m_refs.find(id);
    // An id that holds no registration is ignored.
    if (it == m_refs.end())
        return;
    const HotKeyReference reference = it->second;
    m_refs.erase(it);
    m_hotKeys.unregisterHotKey(reference);
}

} // namespace cantomelle
