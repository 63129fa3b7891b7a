/*
 * Copies the parts of the device state that concern a few ids into a fresh state, looking each id
 * up instead of walking the full maps. Account, cursors, scopes and consent are carried over
 * whole, since they belong to no single record.
 */
#include "sync/links/HistoryStateSlice.h"

namespace cantomelle::HistorySync {

namespace {

// An id missing from the source adds nothing, so absence in the slice means the same as absence in
// the full state.
template <class Map> void copyEntry(const Map& from, Map& to, const QUuid& id)
{
    if (const auto found = from.find(id); found != from.end())
        to.insert_or_assign(id, found->second);
}

} // namespace

SyncDeviceState stateSlice(const SyncDeviceState& state, const sync::UuidSet& ids)
{
    SyncDeviceState slice;
    slice.replica.accountID = state.replica.accountID;
    slice.replica.cursors = state.replica.cursors;
    for (const QUuid& id : ids) {
        copyEntry(state.replica.records, slice.replica.records, id);
        copyEntry(state.replica.pending, slice.replica.pending, id);
        copyEntry(state.replica.conflicts, slice.replica.conflicts, id);
        copyEntry(state.remoteAdoptions, slice.remoteAdoptions, id);
        copyEntry(state.privacyDeletions, slice.privacyDeletions, id);
        if (state.history.enrolled.contains(id))
            slice.history.enrolled.insert(id);
    }
    slice.enabledScopes = state.enabledScopes;
    slice.consentID = state.consentID;
    return slice;
}

} // namespace cantomelle::HistorySync
