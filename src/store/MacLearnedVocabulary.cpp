/*
 * Converts the learned words and their version number to JSON and back; the version is read
 * unchecked, so callers must validate it.
 */
#include "store/MacLearnedVocabulary.h"

#include "runtime/JsonCoding.h"

namespace cantomelle {

Json MacLearnedVocabulary::toJson() const
{
    return { { "version", version }, { "words", jsonArray(words) } };
}

MacLearnedVocabulary MacLearnedVocabulary::fromJson(const JsonValue& value)
{
    JsonObjectReader r(value);
    return { r.integer("version"), r.list<WordEntry>("words", WordEntry::fromJson) };
}

} // namespace cantomelle
