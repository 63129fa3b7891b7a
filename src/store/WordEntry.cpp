/*
 * Converts a dictionary entry to and from JSON and compares entries, leaving the comparison of
 * both texts to textEquals; the three keys must match in both directions for stored entries to
 * load.
 */
#include "store/WordEntry.h"

#include "runtime/JsonCoding.h"
#include "runtime/Text.h"

namespace cantomelle {

Json WordEntry::toJson() const
{
    return { { "id", cantomelle::toJson(id) }, { "spoken", spoken.toStdString() },
        { "written", written.toStdString() } };
}

WordEntry WordEntry::fromJson(const JsonValue& value)
{
    JsonObjectReader r(value);
    return { r.uuid("id"), r.string("spoken"), r.string("written") };
}

bool WordEntry::operator==(const WordEntry& other) const
{
    return id == other.id && textEquals(spoken, other.spoken) && textEquals(written, other.written);
}

} // namespace cantomelle
