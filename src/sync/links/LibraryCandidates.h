#pragma once

#include "store/LibraryData.h"
#include "sync/links/LibraryItemValues.h"
#include "sync/links/LibrarySyncCandidate.h"

#include <QUuid>

#include <vector>

namespace cantomelle::LibrarySync {

struct Candidates {
    // Removals, then changes, each in the order of the identifiers' upper-case text.
    std::vector<LibrarySyncCandidate> candidates;
    // Items whose value cannot be synced (a restored backup may hold one): offered to no
    // account and given no link, so that the rest of the library still syncs.
    std::vector<QUuid> leftOut;
    // The value of each item, as the candidates were built from them.
    sync::UuidMap<SyncValue> values;
};

// What the sync client may stage for the account; items of the account without a link get
// a fresh one in `library`. A shared identifier or a damaged link throws what validateLinks
// throws and leaves the library as it was.
Candidates candidates(LibraryData& library, const QUuid& accountID);

} // namespace cantomelle::LibrarySync
