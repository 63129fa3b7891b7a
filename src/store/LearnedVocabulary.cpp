/*
 * Maps the learned list to and from a JSON object of two members, taking the number and the order
 * as given.
 */
#include "store/LearnedVocabulary.h"

#include "runtime/JsonCoding.h"

namespace cantomelle {

Json LearnedVocabulary::toJson() const
{
    return { { "version", version }, { "words", jsonArray(words) } };
}

LearnedVocabulary LearnedVocabulary::fromJson(const JsonValue& value)
{
    JsonObjectReader r(value);
    return { r.integer("version"), r.list<WordEntry>("words", WordEntry::fromJson) };
}

} // namespace cantomelle
