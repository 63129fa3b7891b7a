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

// Whether the conflict was settled. A put of another value than the synced one is left for the
// person: sending it again would replace the other device's copy, which then nothing keeps.
bool settle(SyncDeviceState& state, const QUuid& recordID, const SyncMutation& conflict)
{
    if (state.applyRemoteDecision(recordID))
        return true;
    const auto record = state.replica.records.find(recordID);
    if (record == state.replica.records.end() || !record->second.isActive()
        || std::holds_alternative<SyncMutation::Restore>(conflict.action)) {
        state.dropConflict(recordID);
        return true;
    }
    if (std::holds_alternative<SyncMutation::Delete>(conflict.action)) {
        state.dropConflict(recordID);
        state.stageDelete(recordID);
        return true;
    }
    if (*conflict.putValue() == *record->second.value()) {
        state.dropConflict(recordID);
        return true;
    }
    return false;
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
        if (settle(state, recordID, conflict))
            ++settled;
    }
    return settled;
}

} // namespace cantomelle
