#pragma once

#include "runtime/JsonValue.h"
#include "syncrecords/SyncPrivacyReceipt.h"
#include "syncrecords/SyncRecord.h"

#include <QUuid>

#include <variant>

namespace cantomelle {

// The server's answer to a review of one record: its current active form, or a receipt saying
// it is gone (not found, deleted or purged; never a conflict).
struct SyncPrivacyReview {
    struct Active {
        SyncRecord record;
        bool operator==(const Active&) const = default;
    };
    struct Unavailable {
        SyncPrivacyReceipt receipt;
        bool operator==(const Unavailable&) const = default;
    };
    using Result = std::variant<Active, Unavailable>;

    QUuid accountID;
    QUuid id;
    Result result = Unavailable {};

    // An unavailable review is its receipt's own object.
    Json toJson() const;
    // Throws JsonDecodingError for a missing or mistyped key, SyncHTTPFailureError
    // (invalidResponse) for a shape the reply may not have, and the failure of the record's or
    // value's validation unchanged.
    static SyncPrivacyReview fromJson(const JsonValue& value);

    bool operator==(const SyncPrivacyReview&) const = default;
};

} // namespace cantomelle
