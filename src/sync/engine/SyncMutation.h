#pragma once

#include "syncrecords/SyncValue.h"

#include <QUuid>

#include <optional>
#include <variant>

namespace cantomelle {

// One change this device has staged for a record and the server has not settled yet.
struct SyncMutation {
    struct Put {
        SyncValue value;
    };
    // The value concerned is the mutation's expectedValue.
    struct Delete { };
    struct Restore { };
    using Action = std::variant<Put, Delete, Restore>;

    QUuid id;
    QUuid accountID;
    QUuid recordID;
    SyncValue::Kind kind = SyncValue::Kind::vocabulary;
    // 0 when the device knew no record of this identity.
    qint64 baseRevision = 0;
    Action action = Delete {};
    // Absent for a put; the record's value when a delete or restore was staged.
    std::optional<SyncValue> expectedValue;

    const SyncValue* putValue() const;
    bool isPut() const { return std::holds_alternative<Put>(action); }

    Json toJson() const;
    // Checks the shape only; throws JsonDecodingError.
    static SyncMutation fromJson(const JsonValue& value);

    bool operator==(const SyncMutation& other) const;
};

} // namespace cantomelle
