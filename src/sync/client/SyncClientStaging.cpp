/*
 * Stages this device's new dictations and library changes in the sync state. Both entry points
 * require their scope to be enabled, pass over items of another account and fail on an id that
 * appears twice. They stop once mostPerUpdate changes are staged, so a long list needs several
 * calls.
 */
#include "sync/client/SyncClientStaging.h"

#include "syncrecords/SyncFailure.h"
#include "sync/links/HistoryDigests.h"
#include "sync/links/LibraryChecks.h"

namespace cantomelle::SyncStaging {

namespace {

// A dictation whose cleanup is still pending is passed over without a failure, so a later call can
// take it up once that state has changed.
bool eligibleAsNew(const CaptureResult& dictation, const QUuid& accountID)
{
    const auto& origin = dictation.localSyncOrigin;
    return origin && origin->accountID == accountID && origin->source == CaptureSyncOrigin::Source::newDictation
        && dictation.cleanupState != QStringLiteral("pending");
}

// One hit in any of the three maps is enough. A dictation that is already synced, waiting or in
// conflict is not staged as new again.
bool knownToReplica(const SyncDeviceState& state, const QUuid& id)
{
    return state.replica.records.contains(id) || state.replica.pending.contains(id)
        || state.replica.conflicts.contains(id);
}

bool isLibraryKind(SyncValue::Kind kind)
{
    using K = SyncValue::Kind;
    return kind == K::vocabulary || kind == K::snippet || kind == K::writingPreferences || kind == K::learnedSpelling;
}

// Whether a put of the candidate would bring nothing or undo what another device did.
bool putNeedless(const LibrarySyncCandidate& candidate, const SyncRecord* record)
{
    // The cloud already holds this very value.
    if (record && record->isActive() && *record->value() == candidate.value)
        return true;
    const std::optional<SyncRecord>& baseline = candidate.baseline;
    // The device still has the value it last synced, but the record has moved on. With baseline
    // "A", candidate "A" and a record now at "B", a put would overwrite "B" with the old value.
    if (baseline && baseline->isActive() && *baseline->value() == candidate.value && (!record || !(*record == *baseline)))
        return true;
    // A put must not bring back a record that was deleted or purged.
    return record && (record->isDeleted() || record->isPurged());
}

} // namespace

int stageNewDictations(SyncDeviceState& state, const QUuid& accountID, const std::vector<CaptureResult>& dictations)
{
    state.requireScopeEnabled(SyncScope::history, std::nullopt);
    int count = 0;
    sync::UuidSet seen;
    for (const CaptureResult& dictation : dictations) {
        if (!eligibleAsNew(dictation, accountID))
            continue;
        // Runs after the eligibility test, so only eligible dictations can count as duplicates.
        if (!seen.insert(dictation.id).second)
            fail(SyncFailure::invalidRecord);
        if (knownToReplica(state, dictation.id))
            continue;
        state.stageNewDictation(dictation.id, HistorySync::dictationValue(dictation));
        if (++count == mostPerUpdate)
            break;
    }
    return count;
}

LibraryStaging stageLibraryCandidates(
    SyncDeviceState& state, const QUuid& accountID, const std::vector<LibrarySyncCandidate>& candidates)
{
    state.requireScopeEnabled(SyncScope::library, std::nullopt);
    LibraryStaging staging;
    sync::UuidSet seen;
    for (const LibrarySyncCandidate& candidate : candidates) {
        if (candidate.accountID != accountID)
            continue;
        if (!isLibraryKind(candidate.value.kind()) || !seen.insert(candidate.id).second)
            fail(SyncFailure::invalidRecord);
        // One unsyncable value must not stop every later pass from staging the rest.
        if (!candidate.removed && !LibrarySync::isValidLibraryValue(candidate.value)) {
            // Removals skip the validity test, since stageDelete gets only the id.
            ++staging.leftOut;
            continue;
        }
        const QUuid& id = candidate.id;
        // Reported as a conflict to the caller, whereas an id that is merely pending or in
        // conflict is skipped silently below.
        if (state.remoteAdoptions.contains(id) || state.privacyDeletions.contains(id)) {
            staging.outcome.conflicts.insert(id);
            continue;
        }
        if (state.replica.pending.contains(id) || state.replica.conflicts.contains(id))
            continue;
        const auto found = state.replica.records.find(id);
        const SyncRecord* record = found == state.replica.records.end() ? nullptr : &found->second;
        if (candidate.removed) {
            // There is nothing to delete when the record is absent or no longer active.
            if (!record || !record->isActive())
                continue;
            state.stageDelete(id);
        } else {
            if (putNeedless(candidate, record))
                continue;
            state.stageLibraryPut(id, candidate.value);
        }
        // Only staged changes count towards the limit; left-out values, conflicts and needless
        // puts do not.
        if (++staging.outcome.changed == mostPerUpdate)
            break;
    }
    return staging;
}

} // namespace cantomelle::SyncStaging
