#pragma once

#include <QUuid>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace cantomelle {

// One share of the context with one application. Dates are seconds since 2001.
struct ContextShareGrant {
    // A new share of the same application reuses it.
    QUuid connectionID;
    std::optional<QUuid> clientID;
    // Sent back with the next share or revoke of this connection.
    qint64 revision = 0;
    std::optional<double> sharedAt;
    std::optional<double> expiresAt;
    std::optional<double> revokedAt;
    bool active = false;

    bool operator==(const ContextShareGrant&) const = default;
};

// The account's shares, in force and ended alike; `generation` goes back with every change.
struct ContextShareList {
    qint64 generation = 0;
    std::vector<ContextShareGrant> connections;

    bool operator==(const ContextShareList&) const = default;
};

} // namespace cantomelle
