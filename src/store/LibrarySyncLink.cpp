/*
 * Turns a sync link into a JSON object and back under the same keys, so toJson and fromJson must
 * change together.
 */
#include "store/LibrarySyncLink.h"

#include "runtime/JsonCoding.h"

namespace cantomelle {

Json LibrarySyncLink::toJson() const
{
    // Qualified because the member toJson hides the free function in here.
    Json out = { { "accountID", cantomelle::toJson(accountID) } };
    putOptional(out, "baseline", baseline);
    out["removedFromDevice"] = removedFromDevice;
    putOptional(out, "appliedDecisionID", appliedDecisionID);
    putOptional(out, "privacyMarker", privacyMarker);
    return out;
}

LibrarySyncLink LibrarySyncLink::fromJson(const JsonValue& value)
{
    JsonObjectReader r(value);
    LibrarySyncLink link;
    link.accountID = r.uuid("accountID");
    // The optional fields may stay none; accountID and removedFromDevice have no such allowance.
    link.baseline = r.optionalDecode("baseline", SyncRecord::fromJson);
    link.removedFromDevice = r.boolean("removedFromDevice");
    link.appliedDecisionID = r.optionalUuid("appliedDecisionID");
    link.privacyMarker = r.optionalDecode("privacyMarker", PrivacyMarker::fromJson);
    return link;
}

} // namespace cantomelle
