/*
 * Converts the server's replies and pages to and from JSON. Decoding does not compare fields with
 * one another: whether a page's range and revisions are in order, or a reply matches its mutation,
 * is settled when the replica applies them.
 */
#include "sync/engine/SyncServerReply.h"
#include "sync/engine/SyncServerPage.h"

#include "syncrecords/SyncCoding.h"

namespace cantomelle {

Json SyncServerReply::toJson() const
{
    Json out = { { "accountID", cantomelle::toJson(accountID) }, { "operationID", cantomelle::toJson(operationID) },
        { "status", cantomelle::toJson(status) } };
    putOptional(out, "record", record);
    return out;
}

SyncServerReply SyncServerReply::fromJson(const JsonValue& value)
{
    JsonObjectReader r(value);
    // A reply may decode without a record, but applyServerReply then refuses it.
    return SyncServerReply { r.uuid("accountID"), r.uuid("operationID"), readRawValue<Status>(r, "status"),
        r.optionalDecode("record", SyncRecord::fromJson) };
}

Json SyncServerPage::toJson() const
{
    Json out = { { "accountID", cantomelle::toJson(accountID) }, { "scope", cantomelle::toJson(scope) },
        { "after", after }, { "through", through }, { "changes", jsonArray(changes) } };
    // Absent and false stay distinct in the value, although applyServerPage treats them alike.
    putOptional(out, "maintenancePending", maintenancePending);
    return out;
}

SyncServerPage SyncServerPage::fromJson(const JsonValue& value)
{
    JsonObjectReader r(value);
    return SyncServerPage { r.uuid("accountID"), readRawValue<SyncScope>(r, "scope"), sync::readRevision(r, "after"),
        sync::readRevision(r, "through"), r.list<SyncRecord>("changes", SyncRecord::fromJson),
        r.optionalBoolean("maintenancePending") };
}

} // namespace cantomelle
