#include "sync/client/SyncClientStaging.h"

#include "syncrecords/SyncHTTPFailure.h"
#include "sync/links/HistoryDigests.h"

namespace cantomelle::SyncStaging {

namespace {

// The replica's active dictation record of `id` when a local change of it may be staged now:
// nothing of the record is waiting to be sent or settled, and no adoption or privacy
// deletion holds it. A record of another kind is never touched through a history link.
const SyncRecord* changeableDictation(const SyncDeviceState& state, const QUuid& id)
{
    const auto found = state.replica.records.find(id);
    if (found == state.replica.records.end())
        return nullptr;
    const SyncRecord& record = found->second;
    if (!record.isActive() || record.kind != SyncValue::Kind::dictation)
        return nullptr;
    if (state.replica.pending.contains(id) || state.replica.conflicts.contains(id))
        return nullptr;
    if (state.remoteAdoptions.contains(id) || state.privacyDeletions.contains(id))
        return nullptr;
    return &record;
}

std::optional<SyncValue> syncableValue(const CaptureResult& capture)
{
    SyncValue value = HistorySync::dictationValue(capture);
    try {
        value.validate();
    } catch (const SyncHTTPFailureError&) {
        return std::nullopt;
    }
    return value;
}

} // namespace

int stageHistoryRemoval(
    SyncDeviceState& state, const QUuid& accountID, const std::vector<HistorySync::EverywhereDeletion>& removals)
{
    state.requireScopeEnabled(SyncScope::history, std::nullopt);
    int count = 0;
    for (const HistorySync::EverywhereDeletion& removal : removals) {
        if (removal.accountID != accountID || !changeableDictation(state, removal.recordID))
            continue;
        state.stageDelete(removal.recordID);
        if (++count == mostPerUpdate)
            break;
    }
    return count;
}

int stageHistoryEdit(
    SyncDeviceState& state, const QUuid& accountID, const std::vector<HistorySync::PendingUpload>& edits)
{
    state.requireScopeEnabled(SyncScope::history, std::nullopt);
    int count = 0;
    for (const HistorySync::PendingUpload& edit : edits) {
        if (edit.accountID != accountID)
            continue;
        const SyncRecord* record = changeableDictation(state, edit.capture.id);
        if (!record || record->revision != edit.revision)
            continue;
        const std::optional<SyncValue> value = syncableValue(edit.capture);
        if (!value)
            continue;
        state.stageDictationEdit(edit.capture.id, *value, edit.revision);
        if (++count == mostPerUpdate)
            break;
    }
    return count;
}

} // namespace cantomelle::SyncStaging
