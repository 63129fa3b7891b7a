#pragma once

#include "runtime/Json.h"
#include "runtime/JsonValue.h"

namespace cantomelle {

// How a record writes its dates: the file keeps numbers, the export writes text.
using ContextDateWriter = Json (*)(double seconds);

// Seconds since 2001 as a JSON number.
Json dateAsNumber(double seconds);

// One entry revision approved for export until `expiresAt` (exclusive).
struct ContextApproval {
    qint64 revision = 0;
    double reviewedAt = 0;
    double expiresAt = 0;

    Json toJson(ContextDateWriter date = dateAsNumber) const;
    // Throws JsonDecodingError.
    static ContextApproval fromJson(const JsonValue& value);

    bool operator==(const ContextApproval&) const = default;
};

} // namespace cantomelle
