#pragma once

#include "sync/engine/SyncPrivacyDeletion.h"
#include "syncrecords/SyncRecord.h"

#include <QUuid>

#include <optional>

namespace cantomelle {

// What the user confirms before a synced record is deleted on the server for good.
struct SyncDeletionReview {
    QUuid clientID;
    QUuid accountID;
    QUuid consentID;
    // Active when the review was made.
    SyncRecord record;
    // The request already stored for the record, which the new one replaces.
    std::optional<SyncPrivacyDeletion> replacing;

    bool operator==(const SyncDeletionReview&) const = default;
};

} // namespace cantomelle
