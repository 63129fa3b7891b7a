#pragma once

#include "sync/engine/SyncDeviceState.h"

// Narrows the device state to what the history planners decide a few records from.
namespace cantomelle::HistorySync {

// The state as the decisions over `ids` see it: their records and what is pending,
// conflicted, adopted, deleted or enrolled for them, with the replica's account, cursors,
// scopes and consent. Checking and walking the slice costs what the ids cost, not what the
// whole replica does.
SyncDeviceState stateSlice(const SyncDeviceState& state, const sync::UuidSet& ids);

} // namespace cantomelle::HistorySync
