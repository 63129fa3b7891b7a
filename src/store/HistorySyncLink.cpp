/*
 * Writes a history sync link as JSON, reads it back and compares two links. The key names are
 * spelled out separately in toJson and fromJson, so a new or renamed field must be changed in
 * both, and in the comparison.
 */
#include "store/HistorySyncLink.h"

#include "runtime/Text.h"

namespace cantomelle {

Json HistorySyncLink::toJson() const
{
    Json out = { { "accountID", cantomelle::toJson(accountID) }, { "revision", revision },
        { "state", rawValue(state).toStdString() } };
    putOptional(out, "valueDigest", valueDigest);
    out["recordDigest"] = recordDigest.toStdString();
    out["removedFromDevice"] = removedFromDevice;
    putOptional(out, "appliedDecisionID", appliedDecisionID);
    putOptional(out, "privacyMarker", privacyMarker);
    putOptional(out, "deleteEverywhere", deleteEverywhere);
    putOptional(out, "sendEdit", sendEdit);
    return out;
}

HistorySyncLink HistorySyncLink::fromJson(const JsonValue& value)
{
    JsonObjectReader r(value);
    HistorySyncLink link;
    link.accountID = r.uuid("accountID");
    link.revision = r.integer("revision");
    // Accepts the three strings listed in RawValueCases, the same ones toJson writes through
    // rawValue.
    link.state = readRawValue<State>(r, "state");
    link.valueDigest = r.optionalString("valueDigest");
    link.recordDigest = r.string("recordDigest");
    link.removedFromDevice = r.boolean("removedFromDevice");
    link.appliedDecisionID = r.optionalUuid("appliedDecisionID");
    link.privacyMarker = r.optionalDecode("privacyMarker", PrivacyMarker::fromJson);
    link.deleteEverywhere = r.optionalBoolean("deleteEverywhere");
    link.sendEdit = r.optionalBoolean("sendEdit");
    return link;
}

// Written by hand because the digests are compared with textEquals; a field missing here would let
// differing links pass as equal. An optional flag without a value does not equal one that holds
// false.
bool HistorySyncLink::operator==(const HistorySyncLink& other) const
{
    return accountID == other.accountID && revision == other.revision && state == other.state
        && textEquals(valueDigest, other.valueDigest) && textEquals(recordDigest, other.recordDigest)
        && removedFromDevice == other.removedFromDevice && appliedDecisionID == other.appliedDecisionID
        && privacyMarker == other.privacyMarker && deleteEverywhere == other.deleteEverywhere
        && sendEdit == other.sendEdit;
}

} // namespace cantomelle
