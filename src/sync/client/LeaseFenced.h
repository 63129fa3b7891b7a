#pragma once

#include "runtime/CancelToken.h"
#include "sync/client/SyncLease.h"
#include "sync/engine/SyncDeviceState.h"
#include "syncrecords/SyncFailure.h"
#include "sync/links/HistorySelectionReview.h"

#include <functional>

namespace cantomelle {

// Runs `body(state)` inside the fence of the client's lease while `scope` is enabled (else
// disabled, without running it). The fence's own refusals (sessionUnavailable, Cancelled)
// and the body's errors pass through. Called inside a read of the client's state file, with
// the state it loaded.
template <class Body>
auto leaseFenced(const SyncDeviceState& state, const SyncLease& lease, SyncScope scope, const CancelToken& token,
    Body&& body) -> decltype(body(state))
{
    return lease.fence()->run(token, [&] {
        if (!state.enabledScopes.contains(scope))
            fail(SyncFailure::disabled);
        return body(state);
    });
}

inline void leaseFencedVoid(const SyncDeviceState& state, const SyncLease& lease, SyncScope scope,
    const CancelToken& token, const std::function<void(const SyncDeviceState&)>& body)
{
    leaseFenced(state, lease, scope, token, body);
}

inline HistorySelectionReview leaseFencedHistorySelectionReview(const SyncDeviceState& state, const SyncLease& lease,
    SyncScope scope, const CancelToken& token,
    const std::function<HistorySelectionReview(const SyncDeviceState&)>& body)
{
    return leaseFenced(state, lease, scope, token, body);
}

} // namespace cantomelle
