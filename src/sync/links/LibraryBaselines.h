#pragma once

#include "store/LibraryData.h"
#include "sync/engine/SyncDeviceState.h"
#include "sync/links/LibraryItemValues.h"

namespace cantomelle::LibrarySync {

// Gives each synced item of the account whose value the replica's record holds, at a revision
// past the link's baseline, that record as its baseline: the server took this device's put, but
// the pass that would have told the link ended first (cancelled, refused, killed). Left behind,
// the link would take the item for an unsent edit once another device changes it, and keep
// it against that change. Items with a pending or conflicting mutation, a remote adoption or
// a privacy deletion are left to those. `values` are the items' values, as libraryValues gives.
void catchUpBaselines(LibraryData& library, const sync::UuidMap<SyncValue>& values, const SyncDeviceState& state);

} // namespace cantomelle::LibrarySync
