/*
 * Writes a privacy deletion to JSON and reads it back under the same keys, the receipt being
 * optional.
 */
#include "sync/engine/SyncPrivacyDeletion.h"

#include "syncrecords/SyncCoding.h"

namespace cantomelle {

Json SyncPrivacyDeletion::toJson() const
{
    Json out = { { "id", cantomelle::toJson(id) }, { "recordID", cantomelle::toJson(recordID) },
        { "kind", cantomelle::toJson(kind) }, { "baseRevision", baseRevision } };
    putOptional(out, "receipt", receipt);
    return out;
}

SyncPrivacyDeletion SyncPrivacyDeletion::fromJson(const JsonValue& value)
{
    JsonObjectReader r(value);
    // The braces fill the members by position, so this order must follow the struct's declaration.
    return SyncPrivacyDeletion { r.uuid("id"), r.uuid("recordID"), readRawValue<SyncValue::Kind>(r, "kind"),
        sync::readRevision(r, "baseRevision"), r.optionalDecode("receipt", SyncPrivacyReceipt::fromJson) };
}

} // namespace cantomelle
