#pragma once

#include "runtime/RawValueEnum.h"
#include "syncrecords/SyncRecord.h"

#include <QUuid>

#include <optional>

namespace cantomelle {

// The mutate procedure's answer to one mutation.
struct SyncServerReply {
    enum class Status { applied, conflict, purged };

    QUuid accountID;
    // The id of the mutation answered.
    QUuid operationID;
    Status status = Status::applied;
    // The record as the server now holds it; every reply the device accepts carries one.
    std::optional<SyncRecord> record;

    Json toJson() const;
    // Throws JsonDecodingError.
    static SyncServerReply fromJson(const JsonValue& value);

    bool operator==(const SyncServerReply&) const = default;
};

template <> struct RawValueCases<SyncServerReply::Status> {
    using S = SyncServerReply::Status;
    static constexpr std::array<RawValueCase<S>, 3> cases { {
        { S::applied, "applied" },
        { S::conflict, "conflict" },
        { S::purged, "purged" },
    } };
};

} // namespace cantomelle
