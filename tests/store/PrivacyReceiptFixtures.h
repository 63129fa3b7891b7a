#pragma once

#include "SyncFixtures.h"
#include "syncrecords/SyncPrivacyReceipt.h"

#include <optional>

namespace cantomelle::synctest {

// The privacy marker tests' one account and record.
inline const QUuid kReceiptAccount = uuid(1);
inline const QUuid kReceiptRecord = uuid(10);

// The server's answer to a deletion of that record.
inline SyncPrivacyReceipt receipt(
    SyncPrivacyReceipt::Status status, std::optional<qint64> revision, std::optional<double> at = std::nullopt)
{
    return { kReceiptAccount, kReceiptRecord, status, revision, at };
}

} // namespace cantomelle::synctest
