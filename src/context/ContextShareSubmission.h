#pragma once

#include "context/ContextShareSnapshot.h"

#include <QUuid>

namespace cantomelle {

// Everything one share request carries; sent again unchanged, `requestID` included.
struct ContextShareSubmission {
    QUuid clientID;
    QUuid connectionID;
    QUuid requestID;
    // Of the list the person was looking at.
    qint64 generation = 0;
    // Of the share being replaced; 0 for a first share.
    qint64 revision = 0;
    ContextShareSnapshot snapshot;

    bool operator==(const ContextShareSubmission&) const = default;
};

// A stop of one share, with the list's generation and the share's revision as sent.
struct ContextShareRevocation {
    QUuid connection;
    qint64 generation = 0;
    qint64 revision = 0;

    bool operator==(const ContextShareRevocation&) const = default;
};

} // namespace cantomelle
