#pragma once

#include "runtime/JsonValue.h"
#include "store/PrivacyMarker.h"
#include "syncrecords/SyncRecord.h"

#include <QUuid>

#include <optional>

namespace cantomelle {

// Ties this device's writing style to the account's one writing-preferences record. Stored as
// the bytes of the preferences' `syncMetadata`, so the style and its link change together.
struct WritingSyncLink {
    QUuid accountID;
    QUuid recordID;
    // The last record this device agreed with; the common base of a local and a remote style.
    std::optional<SyncRecord> baseline;
    // The last remote adoption applied here; an adoption with this id counts as applied.
    std::optional<QUuid> appliedDecisionID;
    // Set once a cloud privacy deletion of the record was applied here.
    std::optional<PrivacyMarker> privacyMarker;
    // The adoption that paused library sync while the user keeps this device's style.
    std::optional<QUuid> heldWritingChoiceID;

    Json toJson() const;
    // Throws JsonDecodingError.
    static WritingSyncLink fromJson(const JsonValue& value);

    bool operator==(const WritingSyncLink&) const = default;
};

} // namespace cantomelle
