#pragma once

#include "runtime/JsonValue.h"
#include "sync/engine/SyncScope.h"

#include <QUuid>

namespace cantomelle {

// The server's confirmation that a scope is switched on for the account. The transport, not
// the decoder, refuses one that names another account or scope or says it is off.
struct SyncScopeReceipt {
    QUuid accountID;
    SyncScope scope = SyncScope::library;
    bool enabled = false;

    Json toJson() const;
    // All three keys are required; others are ignored. Throws JsonDecodingError.
    static SyncScopeReceipt fromJson(const JsonValue& value);

    bool operator==(const SyncScopeReceipt&) const = default;
};

} // namespace cantomelle
