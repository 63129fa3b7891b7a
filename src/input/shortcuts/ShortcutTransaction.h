#pragma once

#include "input/shortcuts/ShortcutRegistering.h"

#include <memory>
#include <optional>

namespace cantomelle {

// Swaps registrations so that a new shortcut replaces the old one only once it has been
// registered; the ids alternate 1, 2, 1, … One change runs at a time: the caller waits for
// one to end before the next.
class ShortcutTransaction {
public:
    struct Active {
        Shortcut shortcut;
        quint32 id = 1;
    };

    explicit ShortcutTransaction(std::shared_ptr<ShortcutRegistering> registry) : m_registry(std::move(registry)) { }

    // The caller keeps the transaction alive until it ends.
    QCoro::Task<bool> apply(Shortcut shortcut);
    const std::optional<Active>& active() const { return m_active; }
    // The desktop already holds `shortcut` for the active registration: nothing is registered.
    void follow(const Shortcut& shortcut)
    {
        if (m_active)
            m_active->shortcut = shortcut;
    }

    // The desktop took the registration `id` away: nothing is active any more.
    void forget(quint32 id)
    {
        if (m_active && m_active->id == id)
            m_active.reset();
    }

private:
    std::shared_ptr<ShortcutRegistering> m_registry;
    std::optional<Active> m_active;
};

} // namespace cantomelle
