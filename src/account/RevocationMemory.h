#pragma once

#include <QUuid>

#include <functional>

namespace cantomelle {

class UserDefaults;

// The accounts whose cloud-cleanup withdrawal the backend has not confirmed yet, kept across
// launches and sign-outs so the withdrawal is sent again when that account comes back. Only the
// account's identifier is kept.
struct RevocationMemory {
    static inline const QString key = QStringLiteral("cloudCleanupRevocationPending");

    // Over `defaults`, which outlives the memory.
    static RevocationMemory overDefaults(UserDefaults& defaults);
    // Remembers nothing.
    static RevocationMemory inert();

    std::function<bool(QUuid accountID)> isPending;
    // True marks the account's withdrawal unconfirmed, false forgets it.
    std::function<void(QUuid accountID, bool pending)> setPending;
};

} // namespace cantomelle
