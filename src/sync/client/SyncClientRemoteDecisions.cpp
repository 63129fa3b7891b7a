#include "sync/client/SyncClient.h"

#include "syncrecords/SyncFailure.h"

#include <vector>

namespace cantomelle {

namespace {

constexpr int mostSettledPerCall = 64;

// Conflicts this device may settle without the user: a writing conflict waits for the writing
// choice, and a record held by an adoption or a deletion waits for that to finish.
bool settlesHere(const SyncDeviceState& state, const QUuid& recordID, const SyncMutation& conflict, SyncScope scope)
{
    return conflict.kind != SyncValue::Kind::writingPreferences && scopeOf(conflict.kind) == scope
        && !state.remoteAdoptions.contains(recordID) && !state.privacyDeletions.contains(recordID);
}

void settle(SyncDeviceState& state, const QUuid& recordID, const SyncMutation& conflict)
{
    if (state.applyRemoteDecision(recordID))
        return;
    const auto record = state.replica.records.find(recordID);
    if (record == state.replica.records.end() || !record->second.isActive()
        || std::holds_alternative<SyncMutation::Restore>(conflict.action)) {
        state.dropConflict(recordID);
        return;
    }
    if (std::holds_alternative<SyncMutation::Delete>(conflict.action)) {
        state.dropConflict(recordID);
        state.stageDelete(recordID);
        return;
    }
    if (*conflict.putValue() == *record->second.value()) {
        state.dropConflict(recordID);
        return;
    }
    state.retryConflict(recordID);
}

} // namespace

int SyncClient::applyRemoteDecisions(SyncDeviceState& state, SyncScope scope) const
{
    if (!state.enabledScopes.contains(scope))
        fail(SyncFailure::disabled);
    // The conflicts map is ordered by identifier text already; settling changes it, so walk a copy.
    std::vector<std::pair<QUuid, SyncMutation>> conflicts(state.replica.conflicts.begin(), state.replica.conflicts.end());
    int settled = 0;
    for (const auto& [recordID, conflict] : conflicts) {
        if (settled == mostSettledPerCall)
            break;
        if (!settlesHere(state, recordID, conflict, scope))
            continue;
        settle(state, recordID, conflict);
        ++settled;
    }
    return settled;
}

} // namespace cantomelle
