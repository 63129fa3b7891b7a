#pragma once

#include "input/shortcuts/ShortcutRegistering.h"
#include "platform/GlobalHotKeys.h"

#include <map>

namespace cantomelle {

// Registers shortcuts with the system's hot keys under the signature CNML.
class SystemShortcutRegistry final : public ShortcutRegistering {
public:
    // "CNML" as a 32-bit four-character code.
    static constexpr quint32 signature = 0x434E4D4C;

    explicit SystemShortcutRegistry(GlobalHotKeys& hotKeys);
    // Unregisters whatever is still registered.
    ~SystemShortcutRegistry() override;
    SystemShortcutRegistry(const SystemShortcutRegistry&) = delete;
    SystemShortcutRegistry& operator=(const SystemShortcutRegistry&) = delete;

    QCoro::Task<bool> registerShortcut(Shortcut shortcut, quint32 id) override;
    void unregisterShortcut(quint32 id) override;

    const std::map<quint32, HotKeyReference>& refs() const { return m_refs; }

private:
    GlobalHotKeys& m_hotKeys;
    std::map<quint32, HotKeyReference> m_refs;
};

} // namespace cantomelle
