/*
 * Maps a writing link to a JSON object and back, with the same six keys in both directions. The
 * two ids are read as required values and the other four as optional ones.
 */
#include "sync/links/WritingSyncLink.h"

#include "runtime/JsonCoding.h"

namespace cantomelle {

Json WritingSyncLink::toJson() const
{
    Json out = { { "accountID", cantomelle::toJson(accountID) }, { "recordID", cantomelle::toJson(recordID) } };
    // A key written here has to keep the spelling fromJson reads.
    putOptional(out, "baseline", baseline);
    putOptional(out, "appliedDecisionID", appliedDecisionID);
    putOptional(out, "privacyMarker", privacyMarker);
    putOptional(out, "heldWritingChoiceID", heldWritingChoiceID);
    return out;
}

WritingSyncLink WritingSyncLink::fromJson(const JsonValue& value)
{
    JsonObjectReader r(value);
    WritingSyncLink link;
    // A missing id fails the read, while a link without a baseline or decision still loads.
    link.accountID = r.uuid("accountID");
    link.recordID = r.uuid("recordID");
    link.baseline = r.optionalDecode("baseline", SyncRecord::fromJson);
    link.appliedDecisionID = r.optionalUuid("appliedDecisionID");
    link.privacyMarker = r.optionalDecode("privacyMarker", PrivacyMarker::fromJson);
    link.heldWritingChoiceID = r.optionalUuid("heldWritingChoiceID");
    return link;
}

} // namespace cantomelle
