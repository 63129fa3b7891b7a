/*
 * Settles records whose server copy and local copy need a decision: taking over the server's
 * version, putting a local value back over it, or deleting it. The three methods that take a
 * SyncRecordReview first pass through requireReviewCurrent, so a decision made on stale data is
 * refused before anything changes. recordRemoteAdoption leaves an entry in remoteAdoptions, and
 * recordLocalChange later consumes that same entry once the device side is done. The multi-step
 * methods work on a copy of the state and move it back at the end, so a failure part way leaves
 * the state as it was.
 */
#include "sync/engine/SyncDeviceState.h"

#include "sync/engine/EntryMatches.h"
#include "syncrecords/SyncFailure.h"

namespace cantomelle {

namespace {

void require(bool condition, SyncFailure failure)
{
    if (!condition)
        fail(failure);
}

// Queues the server-side deletion of every record a writing choice superseded.
void queueSupersededDeletions(SyncDeviceState& state, const sync::UuidMap<qint64>& superseded)
{
    // The room for the whole batch is checked before the first entry goes in. Entries are added
    // one by one after that, so callers pass a working copy that can be thrown away if a later
    // record is refused.
    require(state.outstandingPrivacyDeletions() + superseded.size() <= SyncDeviceState::mostOutstandingPrivacyDeletions,
        SyncFailure::conflictPending);
    for (const auto& [recordID, revision] : superseded) {
        const auto record = state.replica.records.find(recordID);
        // The held record may be newer than the superseded revision but not older. With a
        // superseded revision of 4 and a held revision of 6 the check passes, and the deletion is
        // still queued with base revision 4, the one the choice was made on.
        require(!state.privacyDeletions.contains(recordID) && !state.replica.pending.contains(recordID)
                && !state.replica.conflicts.contains(recordID) && !state.remoteAdoptions.contains(recordID)
                && record != state.replica.records.end() && record->second.kind == SyncValue::Kind::writingPreferences
                && record->second.revision >= revision,
            SyncFailure::conflictPending);
        state.privacyDeletions.emplace(recordID,
            SyncPrivacyDeletion {
                QUuid::createUuid(), recordID, SyncValue::Kind::writingPreferences, revision, std::nullopt });
    }
}

} // namespace

// Compares the review with the state piece by piece: the record itself, its conflict and its
// adoption must match what is stored now. A pending change or a privacy deletion has no place in a
// review, so either one refuses it outright.
void SyncDeviceState::requireReviewCurrent(const SyncRecordReview& review) const
{
    const SyncRecord& record = review.record;
    require(review.accountID == accountID(), SyncFailure::wrongAccount);
    requireScopeEnabled(scopeOf(record.kind), review.consentID);
    requireNoWritingChoice(record.kind);
    record.validate();
    require(sync::entryMatches(replica.records, record.id, std::optional(record)), SyncFailure::inconsistentRevision);
    require(sync::entryMatches(replica.conflicts, record.id, review.conflict), SyncFailure::inconsistentRevision);
    require(sync::entryMatches(remoteAdoptions, record.id, review.adoption), SyncFailure::inconsistentRevision);
    require(
        !replica.pending.contains(record.id) && !privacyDeletions.contains(record.id), SyncFailure::conflictPending);
}

SyncRemoteAdoption SyncDeviceState::recordRemoteAdoption(
    const SyncRecordReview& review, const QString& fingerprint, bool permitsDeviceDownload)
{
    const SyncRecord& record = review.record;
    requireReviewCurrent(review);
    require(SyncRemoteAdoption::isFingerprint(fingerprint), SyncFailure::invalidRecord);
    // Replacing an existing adoption does not grow the map, so a full map still accepts a record
    // it already contains and refuses a new one.
    require(remoteAdoptions.size() < SyncRemoteAdoption::mostPerState || remoteAdoptions.contains(record.id),
        SyncFailure::invalidRecord);
    // A purged record can't be adopted at all. One that is deleted but not purged can be adopted
    // only when permitsDeviceDownload is false.
    require(!record.isPurged() && (!permitsDeviceDownload || record.isActive()), SyncFailure::deleted);
    // The download permission is stored as true or left absent, never as false.
    SyncRemoteAdoption adoption { QUuid::createUuid(), record.id, record.kind, record.revision, fingerprint,
        permitsDeviceDownload ? std::optional(true) : std::nullopt, std::nullopt, std::nullopt, std::nullopt,
        std::nullopt };
    // Validation rejects an adopted record that still has a conflict, so the conflict goes when
    // the adoption comes in. Every check has passed by now, which is why this method needs no
    // working copy.
    replica.conflicts.erase(record.id);
    remoteAdoptions.insert_or_assign(record.id, adoption);
    return adoption;
}

SyncMutation SyncDeviceState::applyConflictReview(const SyncRecordReview& review, const SyncValue& local)
{
    const SyncRecord& record = review.record;
    requireReviewCurrent(review);
    require(local.kind() == record.kind, SyncFailure::invalidRecord);
    require(record.isActive(), SyncFailure::deleted);
    SyncDeviceState copy = *this;
    // The conflict and the adoption are cleared before staging, because a record may not have both
    // an adoption and a pending change.
    copy.replica.conflicts.erase(record.id);
    copy.remoteAdoptions.erase(record.id);
    std::optional<SyncMutation> mutation;
    if (record.kind == SyncValue::Kind::dictation) {
        // Dictations go through the history selection so that the record is also enrolled in
        // history. That call returns nothing, so the mutation is read back from the pending map.
        // Other kinds use stageLibraryPut, which refuses a kind outside the library scope with
        // invalidAction.
        copy.stageHistorySelection({ { record.id, local } });
        const auto staged = copy.replica.pending.find(record.id);
        require(staged != copy.replica.pending.end(), SyncFailure::invalidAction);
        mutation = staged->second;
    } else {
        mutation = copy.stageLibraryPut(record.id, local);
    }
    *this = std::move(copy);
    return *mutation;
}

SyncMutation SyncDeviceState::applyConflictRemoval(const SyncRecordReview& review)
{
    const SyncRecord& record = review.record;
    requireReviewCurrent(review);
    require(record.isActive(), SyncFailure::deleted);
    SyncDeviceState copy = *this;
    copy.replica.conflicts.erase(record.id);
    copy.remoteAdoptions.erase(record.id);
    const SyncMutation mutation = copy.stageDelete(record.id);
    *this = std::move(copy);
    return mutation;
}

// Finishes an adoption that must still be stored exactly as given, so calling it a second time
// with the same adoption fails with invalidAction.
void SyncDeviceState::recordLocalChange(const SyncRemoteAdoption& adoption, const QUuid& consent)
{
    // The scope of the record's own kind, so that an emoji adoption completes under the
    // preferences scope it was recorded under.
    requireScopeEnabled(scopeOf(adoption.kind), consent);
    require(
        sync::entryMatches(remoteAdoptions, adoption.recordID, std::optional(adoption)), SyncFailure::invalidAction);
    SyncDeviceState copy = *this;
    if (adoption.pausesLibraryAfterWritingChoice.value_or(false)) {
        copy.remoteAdoptions.erase(adoption.recordID);
        copy.enabledScopes.erase(SyncScope::library);
        // A new consent ID makes calls that still carry the old one fail, for instance
        // pendingMutations. No deletions are queued and no style is staged on this path.
        copy.consentID = QUuid::createUuid();
    } else {
        if (adoption.supersededWritingRevisions)
            queueSupersededDeletions(copy, *adoption.supersededWritingRevisions);
        // Staged on the replica directly, since the adoption is still in the map here and
        // stageLibraryPut begins by checking for an open writing choice.
        if (adoption.chosenWritingStyle)
            copy.replica.stageWritingChoice(adoption.recordID, adoption.remoteRevision, *adoption.chosenWritingStyle);
        // Must come before validate, which rejects writing deletions and pending writing changes
        // for as long as the choice is stored.
        copy.remoteAdoptions.erase(adoption.recordID);
    }
    copy.validate();
    *this = std::move(copy);
}

} // namespace cantomelle
