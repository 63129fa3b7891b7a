#pragma once

#include "runtime/JsonValue.h"
#include "store/NativePrivacyMarker.h"
#include "sync/engine/SyncRecord.h"

#include <QUuid>

#include <optional>

namespace cantomelle {

// What this device last knew about one library item's synced record (a dictionary word,
// snippet or learned spelling), for which account.
struct NativeLibrarySyncLink {
    QUuid accountID;
    // The synced record last known to match the item; none when never synced, or after a
    // cloud deletion of the record was applied here.
    std::optional<SyncRecord> baseline;
    // The item was taken off this device while its record stays with the account.
    bool removedFromDevice = false;
    // The last remote adoption applied to the item.
    std::optional<QUuid> appliedDecisionID;
    std::optional<NativePrivacyMarker> privacyMarker;

    Json toJson() const;
    // Throws JsonDecodingError.
    static NativeLibrarySyncLink fromJson(const JsonValue& value);

    bool operator==(const NativeLibrarySyncLink&) const = default;
};

} // namespace cantomelle
