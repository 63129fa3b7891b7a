/*
 * Carries a privacy deletion from request to settlement, with one entry per record in
 * privacyDeletions. stagePrivacyDeletion adds the entry and attachPrivacyReceipt stores the
 * server's answer on it. The status of that answer decides the next step: deleted or purged leads
 * to completePrivacyDeletion, notFound to applyPrivacyReceiptLocally, and conflict to a review
 * that restagePrivacyDeletion turns into a new deletion. Callers pass back the deletion they hold,
 * and it must equal the stored one, so a caller with an outdated copy is refused.
 */
#include "sync/engine/SyncDeviceState.h"

#include "syncrecords/SyncFailure.h"

#include <algorithm>

namespace cantomelle {

namespace {

using Status = SyncPrivacyReceipt::Status;

// Compares the whole deletion, not only the record ID, so a copy taken before a receipt was
// attached no longer counts as stored.
bool isStored(const sync::UuidMap<SyncPrivacyDeletion>& deletions, const SyncPrivacyDeletion& deletion)
{
    const auto it = deletions.find(deletion.recordID);
    return it != deletions.end() && it->second == deletion;
}

bool hasReceipt(const SyncPrivacyDeletion& deletion, Status status)
{
    return deletion.receipt && deletion.receipt->status == status;
}

// Each call draws a new ID, so a restaged deletion differs from the one it replaces even when the
// record and base revision are the same.
SyncPrivacyDeletion freshDeletion(const SyncRecord& record, qint64 baseRevision)
{
    return SyncPrivacyDeletion { QUuid::createUuid(), record.id, record.kind, baseRevision, std::nullopt };
}

} // namespace

std::size_t SyncDeviceState::outstandingPrivacyDeletions() const
{
    return std::count_if(privacyDeletions.begin(), privacyDeletions.end(),
        [](const auto& entry) { return entry.second.isOutstanding(); });
}

// Needs the record exactly as the replica holds it, and replacing must describe the current entry:
// empty when there is none, equal to it when there is one. A caller therefore can't overwrite a
// deletion it didn't know about.
SyncPrivacyDeletion SyncDeviceState::stagePrivacyDeletion(const QUuid& account, const SyncRecord& record,
    const QUuid& consent, const std::optional<SyncPrivacyDeletion>& replacing)
{
    if (account != accountID())
        fail(SyncFailure::wrongAccount);
    requireNoWritingChoice(record.kind);
    record.validate();
    if (consent != consentID)
        fail(SyncFailure::inconsistentRevision);
    const auto held = replica.records.find(record.id);
    if (held == replica.records.end() || !(held->second == record))
        fail(SyncFailure::inconsistentRevision);
    const auto current = privacyDeletions.find(record.id);
    const bool sameCurrent
        = current == privacyDeletions.end() ? !replacing : replacing && current->second == *replacing;
    if (!sameCurrent)
        fail(SyncFailure::inconsistentRevision);
    if (!record.isActive())
        fail(SyncFailure::deleted);
    if (replica.pending.contains(record.id) || replica.conflicts.contains(record.id)
        || remoteAdoptions.contains(record.id))
        fail(SyncFailure::conflictPending);
    // Only a deletion answered with a conflict can be replaced, and only once the record has
    // reached the revision named in the receipt. With a conflict at revision 7, a record at 5 is
    // refused and one at 7 is accepted.
    if (replacing) {
        const auto& receipt = replacing->receipt;
        if (!hasReceipt(*replacing, Status::conflict) || !receipt->revision || record.revision < *receipt->revision)
            fail(SyncFailure::conflictPending);
    }
    if (outstandingPrivacyDeletions() >= mostOutstandingPrivacyDeletions)
        fail(SyncFailure::invalidAction);
    SyncPrivacyDeletion deletion = freshDeletion(record, record.revision);
    privacyDeletions.insert_or_assign(record.id, deletion);
    return deletion;
}

// Shared precondition for working on a conflict: the consent, the stored deletion and the held
// record must all be the ones the caller saw, and nothing else may be under way for the record.
void SyncDeviceState::requirePrivacyConflict(
    const SyncPrivacyDeletion& deletion, const SyncRecord& record, const QUuid& consent) const
{
    if (consent != consentID)
        fail(SyncFailure::inconsistentRevision);
    const auto stored = privacyDeletions.find(record.id);
    if (stored == privacyDeletions.end() || !(stored->second == deletion))
        fail(SyncFailure::inconsistentRevision);
    const auto held = replica.records.find(record.id);
    if (held == replica.records.end() || !(held->second == record))
        fail(SyncFailure::inconsistentRevision);
    if (deletion.recordID != record.id || deletion.kind != record.kind || !hasReceipt(deletion, Status::conflict))
        fail(SyncFailure::inconsistentRevision);
    if (replica.pending.contains(record.id) || replica.conflicts.contains(record.id)
        || remoteAdoptions.contains(record.id))
        fail(SyncFailure::conflictPending);
}

// Changes nothing, so it can be called to test a review before restaging; restagePrivacyDeletion
// runs it again itself.
void SyncDeviceState::checkPrivacyConflictReview(const SyncPrivacyReview& review, const SyncPrivacyDeletion& deletion,
    const SyncRecord& record, const QUuid& consent) const
{
    requirePrivacyConflict(deletion, record, consent);
    if (review.accountID != accountID() || review.id != record.id)
        fail(SyncFailure::wrongAccount);
    if (!deletion.receipt->revision)
        fail(SyncFailure::invalidRevision);
    const qint64 conflictRevision = *deletion.receipt->revision;
    // An answer must be at least as new as both the conflict and the held record. With a conflict
    // at 7 and a record at 5, the answer needs revision 7 or more; with the record at 9 it needs 9
    // or more.
    const auto isCurrent = [&](qint64 revision) { return revision >= conflictRevision && revision >= record.revision; };
    if (const auto* gone = std::get_if<SyncPrivacyReview::Unavailable>(&review.result)) {
        // A notFound answer is accepted without looking at a revision.
        if (gone->receipt.status == Status::notFound)
            return;
        if (!gone->receipt.revision || !isCurrent(*gone->receipt.revision))
            fail(SyncFailure::inconsistentRevision);
        return;
    }
    const SyncRecord& server = std::get<SyncPrivacyReview::Active>(review.result).record;
    server.validate();
    if (server.id != record.id || server.kind != record.kind || !isCurrent(server.revision))
        fail(SyncFailure::inconsistentRevision);
    // Applying the server record to a throwaway replica brings out any failure now, while the real
    // replica stays untouched.
    SyncReplica trial = replica;
    trial.applyPrivacyRecord(server, record);
}

SyncPrivacyDeletion SyncDeviceState::restagePrivacyDeletion(const SyncPrivacyReview& review,
    const SyncPrivacyDeletion& deletion, const SyncRecord& record, const QUuid& consent)
{
    checkPrivacyConflictReview(review, deletion, record, consent);
    SyncDeviceState copy = *this;
    SyncPrivacyDeletion staged;
    if (const auto* gone = std::get_if<SyncPrivacyReview::Unavailable>(&review.result)) {
        // An unavailable record whose receipt still reports a conflict gives nothing to restage
        // against.
        if (gone->receipt.status == Status::conflict)
            fail(SyncFailure::missing);
        if (copy.outstandingPrivacyDeletions() >= mostOutstandingPrivacyDeletions)
            fail(SyncFailure::invalidAction);
        // With no server record to move to, the new deletion keeps the old base revision instead
        // of taking the record's.
        staged = freshDeletion(record, deletion.baseRevision);
        copy.privacyDeletions.insert_or_assign(record.id, staged);
    } else {
        const SyncRecord& server = std::get<SyncPrivacyReview::Active>(review.result).record;
        // The replica must take the server record first, because stagePrivacyDeletion insists that
        // the record it is given is the one held. For example, a deletion with base 5, a conflict
        // at 7 and a server record at 8 ends as a new deletion with base 8.
        copy.replica.applyPrivacyRecord(server, record);
        staged = copy.stagePrivacyDeletion(review.accountID, server, consent, deletion);
    }
    copy.validate();
    *this = std::move(copy);
    return staged;
}

// A deletion takes one receipt: once it has one, a further receipt is refused with invalidAction.
void SyncDeviceState::attachPrivacyReceipt(const SyncPrivacyReceipt& receipt, const SyncPrivacyDeletion& deletion)
{
    if (receipt.accountID != accountID() || receipt.id != deletion.recordID)
        fail(SyncFailure::wrongAccount);
    if (deletion.receipt || !isStored(privacyDeletions, deletion))
        fail(SyncFailure::invalidAction);
    // A revision in the receipt must be strictly above the base. For base 5, a receipt at 5 fails
    // and one at 6 passes; a receipt without a revision skips this check.
    if (receipt.revision && deletion.baseRevision >= *receipt.revision)
        fail(SyncFailure::invalidRevision);
    SyncPrivacyDeletion answered = deletion;
    answered.receipt = receipt;
    privacyDeletions.insert_or_assign(deletion.recordID, std::move(answered));
}

// Drops the entry only when the replica itself shows the deletion. Until then it returns without
// error and keeps the entry, so it can be called again after more server records have been
// applied.
void SyncDeviceState::completePrivacyDeletion(const SyncPrivacyDeletion& deletion)
{
    const auto& receipt = deletion.receipt;
    if (!isStored(privacyDeletions, deletion) || !receipt || receipt->accountID != accountID()
        || receipt->id != deletion.recordID
        || !(receipt->status == Status::deleted || receipt->status == Status::purged) || !receipt->revision)
        fail(SyncFailure::invalidAction);
    const auto held = replica.records.find(deletion.recordID);
    if (held == replica.records.end())
        return;
    const SyncRecord& record = held->second;
    const qint64 answered = *receipt->revision;
    bool caughtUp = false;
    // With a deleted receipt at revision 7, a record at 8 has caught up whatever its state, while
    // a record at 7 must be deleted with the same deletion time as the receipt. A receipt without
    // a time can't match at 7.
    if (receipt->status == Status::deleted) {
        const auto* gone = std::get_if<SyncRecord::Deleted>(&record.state);
        caughtUp = record.revision > answered
            || (record.revision == answered && gone && receipt->deletedAt && gone->at == *receipt->deletedAt);
    } else {
        // A purge needs the record to be purged as well; a higher revision alone is not enough.
        caughtUp = record.revision >= answered && record.isPurged();
    }
    if (caughtUp)
        privacyDeletions.erase(deletion.recordID);
}

// Closes a deletion for which the server found no record. The receipt must carry neither revision
// nor deletion time, and only the deletion entry is erased, so the replica's own record stays.
void SyncDeviceState::applyPrivacyReceiptLocally(const SyncPrivacyDeletion& deletion)
{
    validate();
    const auto& receipt = deletion.receipt;
    if (!isStored(privacyDeletions, deletion) || !receipt || receipt->status != Status::notFound
        || receipt->accountID != accountID() || receipt->id != deletion.recordID || receipt->revision
        || receipt->deletedAt)
        fail(SyncFailure::invalidAction);
    privacyDeletions.erase(deletion.recordID);
}

} // namespace cantomelle
