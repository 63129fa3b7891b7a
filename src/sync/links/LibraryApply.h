#pragma once

#include "store/LibraryData.h"
#include "sync/engine/SyncDeviceState.h"
#include "sync/links/LibrarySyncOutcome.h"

// Brings the library's words, snippets and learned spellings in line with the replica.
namespace cantomelle::LibrarySync {

// One call changes at most this many items; the rest wait for the next pass.
constexpr int mostChangesPerApply = 64;

// Applies the replica's library records, lowest revision first (equal ones by identifier
// text), to `library` (learned spellings in `syncLearnedSpellings`). Records it must leave
// to the user come back as conflicts. Throws SyncFailureError(disabled) while the library
// scope is off, what validateLinks and the state's own check throw, outOfOrder or
// inconsistentRevision for a record behind or beside its baseline; `library` is then as it was.
LibrarySyncOutcome applyRecords(LibraryData& library, const SyncDeviceState& state);

} // namespace cantomelle::LibrarySync
