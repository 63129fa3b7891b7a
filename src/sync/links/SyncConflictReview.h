#pragma once

#include "sync/engine/SyncMutation.h"
#include "syncrecords/SyncRecord.h"
#include "sync/engine/SyncRemoteAdoption.h"
#include "sync/links/SyncLocalReview.h"

#include <QUuid>

#include <optional>

namespace cantomelle {

// A synced record whose cloud copy and this device's copy disagree, or, with
// `deviceDownload` set, a synced copy offered for download onto this device.
struct SyncConflictReview {
    // The sync client that built the review, and its account.
    QUuid clientID;
    QUuid accountID;
    QUuid consentID;
    // The record as the replica holds it.
    SyncRecord record;
    // This device's conflicting mutation of the record, if the replica holds one.
    std::optional<SyncMutation> conflict;
    std::optional<SyncRemoteAdoption> adoption;
    SyncLocalReview local;
    bool deviceDownload = false;
};

} // namespace cantomelle
