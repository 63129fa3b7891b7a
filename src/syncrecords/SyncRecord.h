#pragma once

#include "syncrecords/SyncValue.h"

#include <QUuid>

#include <variant>

namespace cantomelle {

// One record as the server holds it, as last known to this device.
struct SyncRecord {
    struct Active {
        SyncValue value;
    };
    // Keeps the last value and the deletion time.
    struct Deleted {
        SyncValue value;
        double at = 0;
    };
    struct Purged { };
    using State = std::variant<Active, Deleted, Purged>;

    QUuid id;
    SyncValue::Kind kind = SyncValue::Kind::vocabulary;
    qint64 revision = 0;
    State state = Purged {};

    Json toJson() const;
    // Checks the shape only; throws JsonDecodingError.
    static SyncRecord fromJson(const JsonValue& value);

    bool operator==(const SyncRecord& other) const;

    // Internal consistency only: revision first, then the value's kind and the deletion time.
    // Throws SyncFailureError(invalidRevision or invalidRecord).
    void validate() const;

    // The active or deleted record's value; none when purged.
    const SyncValue* value() const;
    bool isActive() const { return std::holds_alternative<Active>(state); }
    bool isDeleted() const { return std::holds_alternative<Deleted>(state); }
    bool isPurged() const { return std::holds_alternative<Purged>(state); }
};

} // namespace cantomelle
