#pragma once

#include "syncrecords/SyncRecord.h"
#include "syncrecords/SyncValue.h"

#include <QUuid>

#include <optional>

namespace cantomelle {

// One library item offered to the sync client for staging.
struct LibrarySyncCandidate {
    QUuid id;
    // The account the item's link belongs to.
    QUuid accountID;
    // The record this device last knew to match the item; none when never synced.
    std::optional<SyncRecord> baseline;
    // The item's value; for a removal, the baseline's active value.
    SyncValue value;
    // The item was deleted on this device and the deletion is to be sent.
    bool removed = false;

    bool operator==(const LibrarySyncCandidate&) const = default;
};

} // namespace cantomelle
