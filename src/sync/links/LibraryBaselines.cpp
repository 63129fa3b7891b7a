/*
 * Walks the library's links once and brings forward the baseline of a link whose item already
 * equals the active replica record; the items stay as they are.
 */
#include "sync/links/LibraryBaselines.h"

namespace cantomelle::LibrarySync {

void catchUpBaselines(LibraryData& library, const sync::UuidMap<SyncValue>& values, const SyncDeviceState& state)
{
    for (auto& [id, link] : library.localSyncLinks) {
        if (link.accountID != state.accountID() || link.removedFromDevice || link.privacyMarker)
            continue;
        const auto record = state.replica.records.find(id);
        const auto value = values.find(id);
        if (record == state.replica.records.end() || value == values.end() || !record->second.isActive()
            || !(*record->second.value() == value->second))
            continue;
        // A baseline only moves forward: one at revision 5 is kept for a record at 5 or 4 and
        // replaced by one at 6.
        if (link.baseline && link.baseline->revision >= record->second.revision)
            continue;
        if (state.replica.pending.contains(id) || state.replica.conflicts.contains(id)
            || state.remoteAdoptions.contains(id) || state.privacyDeletions.contains(id))
            continue;
        link.baseline = record->second;
    }
}

} // namespace cantomelle::LibrarySync
