#pragma once

#include "runtime/JsonValue.h"

#include <QString>
#include <QUuid>

namespace cantomelle {

// The account's storage as the server measures it; only ever decoded.
struct SyncStorageUsage {
    QUuid accountID;
    QString measurement;
    qint64 activeRecords = 0;
    qint64 deletedRecords = 0;
    qint64 purgedIdentities = 0;
    qint64 activeValueBytes = 0;
    qint64 deletedValueBytes = 0;
    qint64 requestIdentities = 0;
    qint64 receiptBodies = 0;
    qint64 receiptBodyBytes = 0;
    qint64 requestHashBytes = 0;

    // A broken rule throws SyncHTTPFailureError(invalidResponse); a value of the wrong JSON
    // type throws JsonDecodingError.
    static SyncStorageUsage fromJson(const JsonValue& value);

    bool operator==(const SyncStorageUsage&) const = default;
};

} // namespace cantomelle
