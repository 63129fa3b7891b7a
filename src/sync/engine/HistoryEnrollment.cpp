/*
 * Converts the enrolled id set to and from a JSON object whose single key, enrolled, holds it.
 */
#include "sync/engine/HistoryEnrollment.h"

namespace cantomelle {

Json HistoryEnrollment::toJson() const
{
    return { { "enrolled", sync::uuidSetToJson(enrolled) } };
}

HistoryEnrollment HistoryEnrollment::fromJson(const JsonValue& value)
{
    return HistoryEnrollment { JsonObjectReader(value).decode("enrolled", sync::uuidSetFromJson) };
}

} // namespace cantomelle
