#pragma once

#include "syncrecords/SyncCoding.h"
#include "sync/engine/SyncMutation.h"
#include "syncrecords/SyncRecord.h"
#include "sync/engine/SyncRemoteAdoption.h"
#include "sync/links/SyncLocalReview.h"

#include <QUuid>

#include <optional>

namespace cantomelle {

// The choice between competing writing styles; handed back unchanged with the choice made.
struct SyncWritingChoiceReview {
    QUuid clientID;
    QUuid accountID;
    QUuid consentID;
    // The synced styles offered ("Synced style").
    sync::UuidMap<SyncRecord> records;
    // Every writing-preference record of the replica when the review was made, offered or not.
    sync::UuidMap<SyncRecord> allWritingRecords;
    // This device's unsent changes that failed to apply ("Unsent style").
    sync::UuidMap<SyncMutation> conflicts;
    // The adoption already recorded for the writing style on this device.
    std::optional<SyncRemoteAdoption> adoption;
    SyncLocalReview local;
};

} // namespace cantomelle
