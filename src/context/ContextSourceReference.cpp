/*
 * Converts a source reference to and from JSON and orders references by record, then by revision.
 */
#include "context/ContextSourceReference.h"

#include "runtime/JsonCoding.h"

namespace cantomelle {

Json ContextSourceReference::toJson() const
{
    Json out = Json::object();
    // The qualified name is needed: inside the struct, plain `toJson` finds the member and hides
    // the free function for QUuid.
    out["recordID"] = cantomelle::toJson(recordID);
    out["revisionID"] = cantomelle::toJson(revisionID);
    return out;
}

ContextSourceReference ContextSourceReference::fromJson(const JsonValue& value)
{
    const JsonObjectReader reader(value);
    return { reader.uuid("recordID"), reader.uuid("revisionID") };
}

std::strong_ordering ContextSourceReference::operator<=>(const ContextSourceReference& other) const
{
    // Comparing the 16 RFC 4122 bytes agrees with `==`: the result is zero only for equal ids. The
    // sign of `compare` becomes the ordering, so -1 gives `less`.
    const auto key = [](const QUuid& id) { return id.toRfc4122(); };
    if (const auto byRecord = key(recordID).compare(key(other.recordID)); byRecord != 0)
        return byRecord <=> 0;
    return key(revisionID).compare(key(other.revisionID)) <=> 0;
}

} // namespace cantomelle
