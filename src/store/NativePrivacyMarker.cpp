/*
 * Converts a privacy marker to JSON and back; fromJson() fills it by position, so its reads must
 * stay in the order of the type's members.
 */
#include "store/NativePrivacyMarker.h"

#include "runtime/JsonCoding.h"

namespace cantomelle {

Json NativePrivacyMarker::toJson() const
{
    Json out = { { "requestID", cantomelle::toJson(requestID) }, { "receipt", receipt.toJson() } };
    putOptional(out, "keptLocalCopy", keptLocalCopy);
    return out;
}

NativePrivacyMarker NativePrivacyMarker::fromJson(const JsonValue& value)
{
    JsonObjectReader r(value);
    return { r.uuid("requestID"), r.decode("receipt", SyncPrivacyReceipt::fromJson),
        r.optionalBoolean("keptLocalCopy") };
}

} // namespace cantomelle
