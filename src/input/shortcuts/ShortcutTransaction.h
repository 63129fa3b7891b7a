#pragma once

#include "input/shortcuts/ShortcutRegistering.h"

#include <optional>

namespace cantomelle {

// Swaps registrations so that a new shortcut replaces the old one only once it has been
// registered; the ids alternate 1, 2, 1, …
class ShortcutTransaction {
public:
    struct Active {
        Shortcut shortcut;
        quint32 id = 1;
    };

    explicit ShortcutTransaction(ShortcutRegistering& registry) : m_registry(registry) {}

    bool apply(const Shortcut& shortcut);
    const std::optional<Active>& active() const { return m_active; }

private:
    ShortcutRegistering& m_registry;
    std::optional<Active> m_active;
};

} // namespace cantomelle
