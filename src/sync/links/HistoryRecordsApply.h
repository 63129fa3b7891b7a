#pragma once

#include "store/LibraryData.h"
#include "sync/engine/SyncDeviceState.h"
#include "sync/links/HistoryVisibility.h"
#include "sync/links/LibrarySyncOutcome.h"

#include <functional>

// Brings the replica's dictation records onto this device's history.
namespace cantomelle::HistorySync {

// Whether the store would keep and show the capture.
using KeepTest = std::function<bool(const CaptureResult&)>;

// The dictation records among `candidates`, by identifier text, at most 64 applied per call:
// captures created, updated or removed and their links renewed, or the record set aside as a
// conflict. Never overwrites or removes an unsent local edit unless the record was purged.
// Throws SyncFailureError (disabled, the checks' failures, outOfOrder, inconsistentRevision)
// or the encoder's error, and then leaves `library` exactly as it was.
LibrarySyncOutcome applyRecentRecords(LibraryData& library, const SyncDeviceState& state,
    const sync::UuidSet& candidates, const sync::UuidSet& archived, const HistoryVisibility& visibility);
// The same over one archived capture and its link, with the store's rule handed down.
LibrarySyncOutcome applyArchiveRecords(LibraryData& library, const SyncDeviceState& state,
    const sync::UuidSet& candidates, const sync::UuidSet& archived, const KeepTest& keep);
// The same for a caller that has already checked the library's links and the whole state
// and changed neither since: the archive's row pass, whose rows are checked as they load and
// whose state is checked once for the pass.
LibrarySyncOutcome applyCheckedArchiveRecords(LibraryData& library, const SyncDeviceState& state,
    const sync::UuidSet& candidates, const sync::UuidSet& archived, const KeepTest& keep);

} // namespace cantomelle::HistorySync
