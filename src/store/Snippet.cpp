/*
 * Converts a snippet to and from JSON, with all three fields required on reading, and compares
 * snippets by id and, through textEquals, by phrase and text.
 */
#include "store/Snippet.h"

#include "runtime/JsonCoding.h"
#include "runtime/Text.h"

namespace cantomelle {

Json Snippet::toJson() const
{
    return { { "id", cantomelle::toJson(id) }, { "phrase", phrase.toStdString() }, { "text", text.toStdString() } };
}

Snippet Snippet::fromJson(const JsonValue& value)
{
    JsonObjectReader r(value);
    return { r.uuid("id"), r.string("phrase"), r.string("text") };
}

bool Snippet::operator==(const Snippet& other) const
{
    return id == other.id && textEquals(phrase, other.phrase) && textEquals(text, other.text);
}

} // namespace cantomelle
