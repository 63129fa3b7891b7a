#pragma once

#include "sync/engine/SyncMutation.h"
#include "syncrecords/SyncRecord.h"
#include "sync/engine/SyncRemoteAdoption.h"

#include <QUuid>

#include <optional>

namespace cantomelle {

// What a decision on one record was shown: the record, its conflict and its adoption as they
// were, for which account and under which consent. A decision goes ahead only while the
// device state still matches it.
struct SyncRecordReview {
    QUuid accountID;
    SyncRecord record;
    std::optional<SyncMutation> conflict;
    std::optional<SyncRemoteAdoption> adoption;
    QUuid consentID;
};

} // namespace cantomelle
