/*
 * Encodes value and link into one JSON object and digests it, so two states of an item can be
 * compared as one short text.
 */
#include "sync/links/LibraryFingerprint.h"

#include "runtime/JsonCoding.h"
#include "sync/links/SyncDigest.h"

namespace cantomelle::LibrarySync {

Json Fingerprint::toJson() const
{
    Json out = Json::object();
    putOptional(out, "value", value);
    putOptional(out, "link", link);
    return out;
}

QString fingerprint(const std::optional<SyncValue>& value, const std::optional<LibrarySyncLink>& link)
{
    return syncDigest(Fingerprint { value, link }.toJson());
}

} // namespace cantomelle::LibrarySync
