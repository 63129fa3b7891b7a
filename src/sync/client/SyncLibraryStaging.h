#pragma once

#include "personalize/WritingPreferenceStore.h"
#include "store/LibraryData.h"
#include "sync/engine/SyncDeviceState.h"
#include "sync/links/LibrarySyncCandidate.h"

#include <exception>
#include <optional>
#include <vector>

namespace cantomelle {

// What one library staging offers the sync client.
struct SyncLibraryStaging {
    // The library's removals and changes, then the writing style when it is this device's to send.
    std::vector<LibrarySyncCandidate> candidates;
    // Library items whose value cannot be synced.
    int leftOut = 0;
    // Why the writing style was left out (a damaged link, an unreadable file): the rest is
    // staged all the same, and the caller reports this once the staging is written.
    std::exception_ptr writingFailure;
};

// The candidates of `library` for the state's account, fresh links given in `library`, and the
// writing candidate from `writing`. Blocks on the writing lock: worker only, inside the state
// file's turn. What the library's own links refuse is thrown and `library` stays as it was.
SyncLibraryStaging libraryStaging(
    LibraryData& library, const SyncDeviceState& state, const std::optional<WritingPreferenceStore>& writing);

} // namespace cantomelle
