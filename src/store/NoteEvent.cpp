/*
 * Converts a note's meeting to JSON and back, and compares two of them.
 */
#include "store/NoteEvent.h"

#include "runtime/JsonCoding.h"
#include "runtime/Text.h"

namespace cantomelle {

Json NoteEvent::toJson() const
{
    return { { "title", title.toStdString() }, { "start", start }, { "guests", jsonArray(guests) } };
}

NoteEvent NoteEvent::fromJson(const JsonValue& value)
{
    JsonObjectReader r(value);
    return { r.string("title"), r.date("start"), r.strings("guests") };
}

// Title and guests are compared through textEquals() rather than QString's own operator, while the
// start must match exactly.
bool NoteEvent::operator==(const NoteEvent& other) const
{
    return textEquals(title, other.title) && start == other.start && textEquals(guests, other.guests);
}

} // namespace cantomelle
