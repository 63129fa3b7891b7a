#pragma once

#include "store/CaptureResult.h"
#include "store/LibraryData.h"
#include "sync/engine/SyncDeviceState.h"
#include "sync/links/HistoryRecordsApply.h"

#include <vector>

// Which existing dictations the user may add to history sync by hand, and adding them.
namespace cantomelle::HistorySync {

// False for a capture that sync already knows (link, record, pending change, conflict,
// adoption, enrollment), one still being finished, an empty one, one stamped otherwise than
// as selected for this account, or one whose value could not be sent.
bool isEligibleForSelection(const CaptureResult& capture, const LibraryData& library, const SyncDeviceState& state);

// Stamps each chosen capture with the selected-history origin of the state's account and
// consent. Every chosen capture must still be in `library` exactly as chosen, visible and
// eligible against `library` as passed in; else inconsistentRevision and `library` stays as
// it was. Invalid links fail first with validateLinks' error.
void includeSelectedRecent(const std::vector<CaptureResult>& chosen, LibraryData& library, const SyncDeviceState& state,
    const KeepTest& isVisible);
// The same over the library value of one archived capture.
void includeSelectedArchived(const std::vector<CaptureResult>& chosen, LibraryData& library,
    const SyncDeviceState& state, const KeepTest& isVisible);

} // namespace cantomelle::HistorySync
