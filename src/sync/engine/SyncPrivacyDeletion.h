#pragma once

#include "syncrecords/SyncPrivacyReceipt.h"
#include "syncrecords/SyncValue.h"

#include <QUuid>

#include <optional>

namespace cantomelle {

// One request of this device to delete a synced record from the server for good.
struct SyncPrivacyDeletion {
    QUuid id;
    QUuid recordID;
    SyncValue::Kind kind = SyncValue::Kind::vocabulary;
    qint64 baseRevision = 0;
    // The server's answer; absent until received.
    std::optional<SyncPrivacyReceipt> receipt;

    bool isOutstanding() const { return !receipt; }

    Json toJson() const;
    // Checks the shape only; throws JsonDecodingError.
    static SyncPrivacyDeletion fromJson(const JsonValue& value);

    bool operator==(const SyncPrivacyDeletion&) const = default;
};

} // namespace cantomelle
