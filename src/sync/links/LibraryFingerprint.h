#pragma once

#include "store/LibrarySyncLink.h"
#include "syncrecords/SyncValue.h"

#include <QString>

#include <optional>

namespace cantomelle::LibrarySync {

// What a library item's local fingerprint covers: its value and its link, so that any change
// of the link outdates a review as a change of the value does. Only ever encoded.
struct Fingerprint {
    std::optional<SyncValue> value;
    std::optional<LibrarySyncLink> link;

    Json toJson() const;
};

// The sync digest of the item's current value and link, either absent when the library has
// none. Throws JsonEncodingError.
QString fingerprint(const std::optional<SyncValue>& value, const std::optional<LibrarySyncLink>& link);

} // namespace cantomelle::LibrarySync
