#pragma once

#include "syncrecords/SyncCoding.h"

namespace cantomelle {

// The result of one library pass, library items and writing preferences together.
struct LibrarySyncOutcome {
    // Records the pass staged or changed.
    int changed = 0;
    // Records left alone because something was pending for them or the synced record moved
    // on under the local edit.
    sync::UuidSet conflicts;

    bool operator==(const LibrarySyncOutcome&) const = default;
};

} // namespace cantomelle
