#pragma once

#include "store/LibraryData.h"
#include "sync/engine/SyncDeviceState.h"
#include "sync/links/HistoryRecordsApply.h"

namespace cantomelle::HistorySync {

// Carries out the user's choice of the account's copy of one dictation record, recorded in
// the device state as `adoption`: the capture takes the record's value, is removed, or stays,
// and its link becomes the record's baseline carrying the decision. False when the decision
// was applied before or a purge finds no capture of this account. Throws a SyncFailureError,
// the state's or value's own failure or the encoder's error, and then leaves the library as
// it was.
bool applyAdoption(LibraryData& library, const SyncDeviceState& state, const SyncRemoteAdoption& adoption,
    bool archived, const KeepTest& isVisible);

} // namespace cantomelle::HistorySync
