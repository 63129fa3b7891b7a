#include "input/shortcuts/SystemShortcutRegistry.h"

namespace cantomelle {

SystemShortcutRegistry::SystemShortcutRegistry(GlobalHotKeys& hotKeys) : m_hotKeys(hotKeys) {}

SystemShortcutRegistry::~SystemShortcutRegistry()
{
    for (const auto& [id, reference] : m_refs)
        m_hotKeys.unregisterHotKey(reference);
}

bool SystemShortcutRegistry::registerShortcut(const Shortcut& shortcut, quint32 id)
{
    const auto reference = m_hotKeys.registerHotKey(shortcut.keyCode, shortcut.modifiers, HotKeyID{signature, id});
    if (!reference)
        return false;
    if (auto old = m_refs.find(id); old != m_refs.end())
        m_hotKeys.unregisterHotKey(old->second);
    m_refs[id] = *reference;
    return true;
}

void SystemShortcutRegistry::unregisterShortcut(quint32 id)
{
    auto it = m_refs.find(id);
    if (it == m_refs.end())
        return;
    const HotKeyReference reference = it->second;
    m_refs.erase(it);
    m_hotKeys.unregisterHotKey(reference);
}

} // namespace cantomelle
