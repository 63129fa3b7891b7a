/*
 * Writes an origin as three JSON keys and reads them back, with source spelled as its raw name,
 * such as remote, rather than as the enum's number.
 */
#include "store/CaptureSyncOrigin.h"

namespace cantomelle {

Json CaptureSyncOrigin::toJson() const
{
    return { { "accountID", cantomelle::toJson(accountID) }, { "consentID", cantomelle::toJson(consentID) },
        { "source", rawValue(source).toStdString() } };
}

CaptureSyncOrigin CaptureSyncOrigin::fromJson(const JsonValue& value)
{
    JsonObjectReader r(value);
    return { r.uuid("accountID"), r.uuid("consentID"), readRawValue<Source>(r, "source") };
}

} // namespace cantomelle
