/*
 * Converts an approval to and from JSON, the date format being chosen by the function passed to
 * toJson; fromJson checks no ranges, which ContextEntry::validate does for an entry's approval.
 */
#include "context/ContextApproval.h"

#include "runtime/JsonCoding.h"

namespace cantomelle {

Json dateAsNumber(double seconds)
{
    return Json(seconds);
}

Json ContextApproval::toJson(ContextDateWriter date) const
{
    Json out = Json::object();
    out["revision"] = revision;
    out["reviewedAt"] = date(reviewedAt);
    out["expiresAt"] = date(expiresAt);
    return out;
}

ContextApproval ContextApproval::fromJson(const JsonValue& value)
{
    const JsonObjectReader reader(value);
    return { reader.integer("revision"), reader.date("reviewedAt"), reader.date("expiresAt") };
}

} // namespace cantomelle
