#pragma once

#include "runtime/JsonValue.h"
#include "store/PrivacyMarker.h"
#include "syncrecords/SyncRecord.h"

#include <QUuid>

#include <optional>

namespace cantomelle {

// What this device last knew about one library item's synced record (a dictionary word,
// snippet or learned spelling), for which account.
struct LibrarySyncLink {
    QUuid accountID;
    // The synced record last known to match the item; none when never synced, or after a
    // cloud deletion of the record was applied here.
    std::optional<SyncRecord> baseline;
    // The item was taken off this device while its record stays with the account.
    bool removedFromDevice = false;
    // The last remote adoption applied to the item.
    std::optional<QUuid> appliedDecisionID;
    std::optional<PrivacyMarker> privacyMarker;

    Json toJson() const;
    // Throws JsonDecodingError.
    static LibrarySyncLink fromJson(const JsonValue& value);

    bool operator==(const LibrarySyncLink&) const = default;
};

} // namespace cantomelle
