#pragma once

#include "runtime/JsonValue.h"
#include "sync/engine/SyncPrivacyReceipt.h"

#include <QUuid>

#include <optional>

namespace cantomelle {

// Kept with a local item's sync link once a server-side deletion of its record was carried
// out on this device: which deletion request it answered, with the server's receipt.
struct PrivacyMarker {
    // The id of the privacy deletion that was answered.
    QUuid requestID;
    SyncPrivacyReceipt receipt;
    // Whether the user kept the local copy; absent until a choice is recorded.
    std::optional<bool> keptLocalCopy;

    Json toJson() const;
    // Throws JsonDecodingError.
    static PrivacyMarker fromJson(const JsonValue& value);

    bool operator==(const PrivacyMarker&) const = default;
};

} // namespace cantomelle
