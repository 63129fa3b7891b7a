#pragma once

#include "runtime/CancelToken.h"
#include "sync/engine/SyncDeviceState.h"
#include "sync/engine/SyncScope.h"
#include "sync/links/LibrarySyncOutcome.h"

#include <qcoro/qcorotask.h>

#include <functional>

namespace cantomelle {

// What replaying recorded adoptions needs of the client and the local data.
struct SyncAdoptionRecoverySteps {
    std::function<QCoro::Task<SyncDeviceState>()> readState;
    // Carries one adoption into the local data and completes it in the device state.
    std::function<QCoro::Task<void>(SyncRemoteAdoption)> apply;
};

// How many recorded adoptions one recovery replays at most.
constexpr int mostRecoveredAdoptions = 64;

// Replays the scope's adoptions that the device state records and the local data does not
// hold yet, in identifier order, stopping after one that pauses library sync. An adoption the
// local data refuses for good (an empty value, a spelling that cannot be learned) is reported
// in `conflicts` with those the user has to settle, so the scope's passes go on; unavailable,
// fence, state-file and cancellation failures end the call. Disabled while the scope is off.
QCoro::Task<LibrarySyncOutcome> recoverAdoptions(SyncScope scope, SyncAdoptionRecoverySteps steps, CancelToken token);

} // namespace cantomelle
