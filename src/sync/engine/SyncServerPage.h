#pragma once

#include "syncrecords/SyncRecord.h"
#include "sync/engine/SyncScope.h"

#include <QUuid>

#include <optional>
#include <vector>

namespace cantomelle {

// One page of a scope's changes in (after, through], in rising revision order.
struct SyncServerPage {
    QUuid accountID;
    SyncScope scope = SyncScope::library;
    qint64 after = 0;
    qint64 through = 0;
    std::vector<SyncRecord> changes;
    // Such a page carries no changes and leaves the cursor where it is; absent counts as false.
    std::optional<bool> maintenancePending;

    Json toJson() const;
    // Throws JsonDecodingError.
    static SyncServerPage fromJson(const JsonValue& value);

    bool operator==(const SyncServerPage&) const = default;
};

} // namespace cantomelle
