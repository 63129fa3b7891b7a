/*
 * Turns local edits into pending mutations and lets server answers into the replica. Each staging
 * method checks kind, scope and blocking conditions here, then leaves the mutation itself to the
 * replica. pendingMutations hands out what may be sent under the current consent, and
 * applyServerReply and applyServerPage bring results back. Changes that end up in the conflicts
 * map are resolved through retryConflict, dropConflict or applyRemoteDecision.
 */
#include "sync/engine/SyncDeviceState.h"

#include "syncrecords/SyncFailure.h"
#include "sync/engine/SyncServerPage.h"
#include "sync/engine/SyncServerReply.h"

#include <algorithm>

namespace cantomelle {

namespace {

bool isLibraryKind(SyncValue::Kind kind)
{
    return scopeOf(kind) == SyncScope::library;
}

void requireKind(const SyncValue& value, SyncValue::Kind kind)
{
    if (value.kind() != kind)
        fail(SyncFailure::invalidAction);
}

} // namespace

SyncMutation SyncDeviceState::stageLibraryPut(const QUuid& recordID, const SyncValue& value)
{
    if (!isLibraryKind(value.kind()))
        fail(SyncFailure::invalidAction);
    requireScopeEnabled(SyncScope::library, std::nullopt);
    requireNoWritingChoice(value.kind());
    requireRecordUnblocked(recordID);
    return replica.stagePut(recordID, value);
}

SyncMutation SyncDeviceState::stageNewDictation(const QUuid& recordID, const SyncValue& value)
{
    requireKind(value, SyncValue::Kind::dictation);
    requireScopeEnabled(SyncScope::history, std::nullopt);
    requireRecordUnblocked(recordID);
    SyncMutation mutation = replica.stagePut(recordID, value);
    // Enrolled only after the put succeeded, so a refused put leaves no trace. Validation requires
    // the enrolment for a dictation mutation with base revision 0.
    history.enrolled.insert(recordID);
    return mutation;
}

// The caller names the revision it edited, and it must equal the held one exactly. An edit begun
// at revision 3 is refused with invalidRevision once the replica holds 4, so it can't silently
// overwrite newer text.
SyncMutation SyncDeviceState::stageDictationEdit(const QUuid& recordID, const SyncValue& value, qint64 expectedRevision)
{
    requireKind(value, SyncValue::Kind::dictation);
    requireScopeEnabled(SyncScope::history, std::nullopt);
    requireRecordUnblocked(recordID);
    const auto it = replica.records.find(recordID);
    if (it == replica.records.end())
        fail(SyncFailure::missing);
    if (!it->second.isActive())
        fail(SyncFailure::deleted);
    if (it->second.revision != expectedRevision)
        fail(SyncFailure::invalidRevision);
    return replica.stagePut(recordID, value);
}

void SyncDeviceState::stageHistorySelection(const sync::UuidMap<SyncValue>& selection)
{
    requireScopeEnabled(SyncScope::history, std::nullopt);
    // Staging only adds pending puts, so taking back those made undoes a failed selection.
    std::vector<QUuid> staged;
    try {
        for (const auto& [recordID, value] : selection) {
            requireKind(value, SyncValue::Kind::dictation);
            requireRecordUnblocked(recordID);
            replica.stagePut(recordID, value);
            // Noted only after stagePut returned, so the entry that failed is not among those
            // taken back.
            staged.push_back(recordID);
        }
    } catch (...) {
        for (const QUuid& recordID : staged)
            replica.pending.erase(recordID);
        throw;
    }
    // Enrolment waits until every put is staged; a failed selection therefore leaves
    // history.enrolled as it was.
    for (const auto& [recordID, value] : selection)
        history.enrolled.insert(recordID);
}

SyncMutation SyncDeviceState::stageDelete(const QUuid& recordID)
{
    return stageRemoval(recordID, false);
}

SyncMutation SyncDeviceState::stageRestore(const QUuid& recordID)
{
    return stageRemoval(recordID, true);
}

// The caller gives only an ID, so the kind, and with it the scope to check, comes from the held
// record. A record the replica doesn't hold can be neither deleted nor restored.
SyncMutation SyncDeviceState::stageRemoval(const QUuid& recordID, bool restore)
{
    const auto it = replica.records.find(recordID);
    if (it == replica.records.end())
        fail(SyncFailure::missing);
    const SyncValue::Kind kind = it->second.kind;
    requireScopeEnabled(scopeOf(kind), std::nullopt);
    requireNoWritingChoice(kind);
    requireRecordUnblocked(recordID);
    return restore ? replica.stageRestore(recordID) : replica.stageDelete(recordID);
}

void SyncDeviceState::retryConflict(const QUuid& recordID)
{
    const auto it = replica.conflicts.find(recordID);
    if (it == replica.conflicts.end())
        fail(SyncFailure::missing);
    // The kind is taken from the conflicting mutation, so this method doesn't itself need the
    // record to be held.
    const SyncValue::Kind kind = it->second.kind;
    requireScopeEnabled(scopeOf(kind), std::nullopt);
    requireNoWritingChoice(kind);
    requireRecordUnblocked(recordID);
    replica.restage(recordID);
}

// Checks no scope or consent, and does nothing when the record has no conflict.
void SyncDeviceState::dropConflict(const QUuid& recordID)
{
    replica.conflicts.erase(recordID);
}

// Settles an emoji conflict by merging the local value with the server's. Returns false, with
// nothing changed, when there is no conflict or it is of another kind, and true once the conflict
// is gone, whether or not a new put was staged.
bool SyncDeviceState::applyRemoteDecision(const QUuid& recordID)
{
    const auto it = replica.conflicts.find(recordID);
    if (it == replica.conflicts.end() || it->second.kind != SyncValue::Kind::emoji)
        return false;
    requireScopeEnabled(SyncScope::preferences, std::nullopt);
    requireRecordUnblocked(recordID);
    // Copied because the entry is erased below, which ends the iterator, and the copy is needed to
    // put the conflict back if staging fails.
    const SyncMutation conflict = it->second;
    const auto record = replica.records.find(recordID);
    std::optional<SyncValue> merged;
    // A merge needs a value on both sides. If the local change was not a put, or the record is
    // absent or not active, the conflict is dropped and nothing is staged.
    if (conflict.isPut() && record != replica.records.end() && record->second.isActive())
        merged = SyncValue::mergeEmoji(*conflict.putValue(), *record->second.value());
    // When the merge gives just what the server already has, there is nothing to send.
    if (merged && *merged == *record->second.value())
        merged.reset();
    replica.conflicts.erase(it);
    if (merged) {
        try {
            replica.stagePut(recordID, *merged);
        } catch (...) {
            replica.conflicts.insert_or_assign(recordID, conflict);
            throw;
        }
    }
    return true;
}

// A mutation held back here stays in the pending map. It becomes sendable again once its scope is
// enabled and the record has neither an adoption nor a privacy deletion.
bool SyncDeviceState::isSendable(const SyncMutation& mutation) const
{
    return enabledScopes.contains(scopeOf(mutation.kind)) && !remoteAdoptions.contains(mutation.recordID)
        && !privacyDeletions.contains(mutation.recordID);
}

std::vector<SyncMutation> SyncDeviceState::pendingMutations(const QUuid& consent) const
{
    if (consent != consentID)
        fail(SyncFailure::disabled);
    std::vector<SyncMutation> out;
    for (const auto& [recordID, mutation] : replica.pending) {
        if (isSendable(mutation))
            out.push_back(mutation);
    }
    // The map is ordered by record ID; sorting by mutation ID gives the same set of mutations the
    // same order on every call.
    std::sort(out.begin(), out.end(),
        [](const SyncMutation& a, const SyncMutation& b) { return sync::UuidOrder {}(a.id, b.id); });
    return out;
}

void SyncDeviceState::applyServerReply(const SyncServerReply& reply, const QUuid& consent)
{
    // The scope to check comes from the record's kind, so a reply without a record can't be placed
    // and is refused.
    if (!reply.record)
        fail(SyncFailure::invalidRecord);
    requireScopeEnabled(scopeOf(reply.record->kind), consent);
    replica.applyServerReply(reply);
}

void SyncDeviceState::applyServerPage(const SyncServerPage& page, const QUuid& consent)
{
    requireScopeEnabled(page.scope, consent);
    replica.applyServerPage(page);
}

} // namespace cantomelle
