#pragma once

#include <QUuid>

#include <set>

namespace cantomelle {

// The result of one library pass, library items and writing preferences together.
struct LibrarySyncOutcome {
    // Records the pass staged or changed.
    int changed = 0;
    // Records left alone because something was pending for them or the synced record moved
    // on under the local edit.
    std::set<QUuid> conflicts;

    bool operator==(const LibrarySyncOutcome&) const = default;
};

} // namespace cantomelle
