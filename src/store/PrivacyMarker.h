#pragma once

#include "runtime/JsonValue.h"
#include "syncrecords/SyncPrivacyReceipt.h"

#include <QUuid>

#include <optional>

namespace cantomelle {

struct SyncRecord;

// Kept with a local item's sync link once a server-side deletion of its record was carried
// out on this device: which deletion request it answered, with the server's receipt.
struct PrivacyMarker {
    // The id of the privacy deletion that was answered.
    QUuid requestID;
    SyncPrivacyReceipt receipt;
    // Whether the user kept the local copy; absent until a choice is recorded.
    std::optional<bool> keptLocalCopy;

    Json toJson() const;
    // Throws JsonDecodingError, also for a receipt that does not fit its status: the marker is
    // part of a stored value, whose readers refuse it as they refuse any other bad field.
    static PrivacyMarker fromJson(const JsonValue& value);

    // A marker read back from local data must describe this record of this account and be
    // consistent in itself; throws SyncFailureError(corruptSnapshot).
    void validate(const QUuid& recordID, const QUuid& accountID) const;
    // The synced record already shows the deletion the receipt confirms.
    bool isSatisfied(const SyncRecord& record) const;

    bool operator==(const PrivacyMarker&) const = default;
};

} // namespace cantomelle
