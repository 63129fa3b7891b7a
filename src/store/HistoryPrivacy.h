#pragma once

#include "runtime/JsonValue.h"
#include "store/HistoryRetention.h"

#include <QUuid>

#include <set>

namespace cantomelle {

// The retention in force and the history removals requested but not yet finished
// everywhere; while pending, the entries they name count as removed.
struct HistoryPrivacy {
    HistoryRetention retention = HistoryRetention::forever;
    // A delete-all that has not finished: every history entry counts as removed.
    bool deleteAll = false;
    std::set<QUuid> deletedIDs;

    Json toJson() const;
    // All three keys are required; throws JsonDecodingError.
    static HistoryPrivacy fromJson(const JsonValue& value);

    bool operator==(const HistoryPrivacy&) const = default;
};

} // namespace cantomelle
