#pragma once

#include "syncrecords/SyncRecord.h"

#include <QUuid>

namespace cantomelle {

// What the user confirms before a deleted synced record is brought back.
struct SyncRestoreReview {
    QUuid clientID;
    QUuid accountID;
    QUuid consentID;
    // The deleted record as the replica held it.
    SyncRecord record;

    bool operator==(const SyncRestoreReview&) const = default;
};

} // namespace cantomelle
