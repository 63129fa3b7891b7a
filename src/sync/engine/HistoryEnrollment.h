#pragma once

#include "syncrecords/SyncCoding.h"

namespace cantomelle {

// The dictation records this device has put into history sync.
struct HistoryEnrollment {
    sync::UuidSet enrolled;

    Json toJson() const;
    static HistoryEnrollment fromJson(const JsonValue& value);

    bool operator==(const HistoryEnrollment&) const = default;
};

} // namespace cantomelle
