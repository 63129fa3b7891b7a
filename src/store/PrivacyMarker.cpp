#include "store/PrivacyMarker.h"

#include "runtime/JsonCoding.h"

namespace cantomelle {

Json PrivacyMarker::toJson() const
{
    Json out = { { "requestID", cantomelle::toJson(requestID) }, { "receipt", receipt.toJson() } };
    putOptional(out, "keptLocalCopy", keptLocalCopy);
    return out;
}

PrivacyMarker PrivacyMarker::fromJson(const JsonValue& value)
{
    JsonObjectReader r(value);
    return { r.uuid("requestID"), r.decode("receipt", SyncPrivacyReceipt::fromJson),
        r.optionalBoolean("keptLocalCopy") };
}

} // namespace cantomelle
