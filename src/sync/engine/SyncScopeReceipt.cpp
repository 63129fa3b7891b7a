/*
 * Converts a scope receipt to and from JSON; decoding keeps `enabled` as written, so a receipt
 * that says false decodes and is left to the caller.
 */
#include "sync/engine/SyncScopeReceipt.h"

#include "runtime/JsonCoding.h"

namespace cantomelle {

Json SyncScopeReceipt::toJson() const
{
    return { { "accountID", cantomelle::toJson(accountID) }, { "scope", cantomelle::toJson(scope) },
        { "enabled", enabled } };
}

SyncScopeReceipt SyncScopeReceipt::fromJson(const JsonValue& value)
{
    JsonObjectReader r(value);
    return { r.uuid("accountID"), readRawValue<SyncScope>(r, "scope"), r.boolean("enabled") };
}

} // namespace cantomelle
