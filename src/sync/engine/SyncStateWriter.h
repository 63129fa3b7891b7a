#pragma once

#include "runtime/JsonStreamWriter.h"
#include "sync/engine/SyncDeviceState.h"

namespace cantomelle::sync {

// Writes `state` as SyncDeviceState::toJson encodes it, without the tree: the state file
// holds tens of thousands of records and is written on every update.
void writeState(JsonStreamWriter& out, const SyncDeviceState& state);

} // namespace cantomelle::sync
