#pragma once

#include "input/shortcuts/MacShortcutRegistering.h"

#include <optional>

namespace cantomelle {

// Swaps registrations so that a new shortcut replaces the old one only once it has been
// registered; the ids alternate 1, 2, 1, …
class MacShortcutTransaction {
public:
    struct Active {
        MacShortcut shortcut;
        quint32 id = 1;
    };

    explicit MacShortcutTransaction(MacShortcutRegistering& registry) : m_registry(registry) {}

    bool apply(const MacShortcut& shortcut);
    const std::optional<Active>& active() const { return m_active; }

private:
    MacShortcutRegistering& m_registry;
    std::optional<Active> m_active;
};

} // namespace cantomelle
