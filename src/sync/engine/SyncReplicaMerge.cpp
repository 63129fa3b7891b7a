/*
 * Merges what the server sends into the replica: single records, replies to mutations, pages of
 * changes and privacy results. Each path ends in the same two steps: mayMerge checks a record
 * against the one held without changing anything, and storeServerRecord then writes it and moves
 * or drops an unsettled change it overtakes. The checks come before the first write, which is what
 * lets a refused reply or page leave the replica as it was. Any new check belongs before that
 * point too.
 */
#include "sync/engine/SyncReplica.h"

#include "syncrecords/SyncFailure.h"
#include "syncrecords/SyncHTTPFailure.h"
#include "sync/engine/SyncServerPage.h"
#include "sync/engine/SyncServerReply.h"

namespace cantomelle {

namespace {

// A server value outside the limits would reach the library and fail every later staging.
void requireSendableValue(const SyncRecord& record)
{
    // A record without a value, such as a purged one, has nothing to check.
    const SyncValue* value = record.value();
    if (!value)
        return;
    try {
        value->validate();
    } catch (const SyncHTTPFailureError&) {
        // The value check's own error is turned into invalidRecord, so callers see a bad record
        // from the server rather than a failed request.
        fail(SyncFailure::invalidRecord);
    }
}

// The record an applied reply must hold for the mutation it answers.
bool isWhatWasAsked(const SyncMutation& m, const SyncRecord& record)
{
    if (const SyncValue* put = m.putValue())
        return record.isActive() && *record.value() == *put;
    const bool restore = std::holds_alternative<SyncMutation::Restore>(m.action);
    return (restore ? record.isActive() : record.isDeleted()) && *record.value() == *m.expectedValue;
}

} // namespace

bool SyncReplica::mayMerge(const SyncRecord& record, const SyncRecord* held)
{
    record.validate();
    requireSendableValue(record);
    if (!held)
        return true;
    if (held->kind != record.kind)
        fail(SyncFailure::invalidRecord);
    // An older record is ignored without an error, since results may arrive after a page that
    // already brought something newer.
    if (record.revision < held->revision)
        return false;
    if (record.revision == held->revision) {
        if (record == *held)
            return false;
        fail(SyncFailure::inconsistentRevision);
    }
    if (held->isPurged() && !record.isPurged())
        fail(SyncFailure::deleted);
    return true;
}

void SyncReplica::storeServerRecord(const SyncRecord& record)
{
    // A pending change cannot stay on an outdated base: with base 4 and a record arriving at 6, it
    // moves to conflicts. It is copied there before the erase destroys it.
    if (const auto it = pending.find(record.id); it != pending.end() && it->second.baseRevision < record.revision) {
        conflicts.insert_or_assign(record.id, it->second);
        pending.erase(it);
    }
    records.insert_or_assign(record.id, record);
    // A purged record takes no further change, so both maps are cleared, including a change moved
    // to conflicts just above.
    if (record.isPurged()) {
        conflicts.erase(record.id);
        pending.erase(record.id);
    }
}

void SyncReplica::mergeServerRecord(const SyncRecord& record)
{
    const auto held = records.find(record.id);
    if (mayMerge(record, held == records.end() ? nullptr : &held->second))
        storeServerRecord(record);
}

void SyncReplica::applyServerReply(const SyncServerReply& reply)
{
    if (reply.accountID != accountID)
        fail(SyncFailure::wrongAccount);
    if (!reply.record)
        fail(SyncFailure::invalidAction);
    const SyncRecord& record = *reply.record;
    const SyncMutation* answered = nullptr;
    if (const auto it = pending.find(record.id); it != pending.end())
        answered = &it->second;
    else if (const auto conflict = conflicts.find(record.id); conflict != conflicts.end())
        answered = &conflict->second;
    if (!answered)
        fail(SyncFailure::invalidAction);
    const SyncMutation& m = *answered;
    if (m.id != reply.operationID)
        fail(SyncFailure::invalidAction);

    // An applied record is checked here, before it is compared with the mutation; for the other
    // statuses mayMerge makes this check below.
    if (reply.status == SyncServerReply::Status::applied)
        record.validate();
    // An answer must be newer than the mutation's base, whatever its status: with base 4, revision
    // 5 passes and revision 4 fails.
    if (record.kind != m.kind || m.baseRevision >= record.revision)
        fail(SyncFailure::invalidRevision);
    if (reply.status == SyncServerReply::Status::applied && !isWhatWasAsked(m, record))
        fail(SyncFailure::invalidAction);
    if (reply.status == SyncServerReply::Status::purged && !record.isPurged())
        fail(SyncFailure::invalidRecord);

    const auto held = records.find(record.id);
    // This is false when a page has already brought the same or a newer record. An applied reply
    // must still clear its change then.
    const bool changes = mayMerge(record, held == records.end() ? nullptr : &held->second);
    // Nothing has changed so far; from here on nothing fails.
    if (reply.status == SyncServerReply::Status::applied) {
        // The answered change is cleared before the store, which would otherwise see its older
        // base and move it to conflicts.
        pending.erase(record.id);
        conflicts.erase(record.id);
    }
    if (changes)
        storeServerRecord(record);
}

void SyncReplica::applyServerPage(const SyncServerPage& page)
{
    if (page.maintenancePending.value_or(false) && (!page.changes.empty() || page.through != page.after))
        fail(SyncFailure::invalidRecord);
    if (page.accountID != accountID)
        fail(SyncFailure::wrongAccount);
    // The page must start exactly at the cursor: with the cursor at 10, a page after 12 would skip
    // changes and is refused.
    if (page.after != cursor(page.scope) || page.through < page.after)
        fail(SyncFailure::outOfOrder);

    // Each change is checked against the record as the page's earlier changes leave it.
    sync::UuidMap<const SyncRecord*> afterEarlier;
    // These point into page.changes and are stored only after the whole page has passed, so a bad
    // last change leaves nothing half applied.
    std::vector<const SyncRecord*> taken;
    qint64 previous = page.after;
    for (const SyncRecord& change : page.changes) {
        // Revisions must rise strictly within the page's range: with after 10 and through 14, 11
        // then 14 passes, while 10, 15 or a second 11 fails.
        if (scopeOf(change.kind) != page.scope || change.revision <= previous || change.revision > page.through)
            fail(SyncFailure::outOfOrder);
        const SyncRecord* held = nullptr;
        if (const auto earlier = afterEarlier.find(change.id); earlier != afterEarlier.end())
            held = earlier->second;
        else if (const auto it = records.find(change.id); it != records.end())
            held = &it->second;
        if (mayMerge(change, held)) {
            afterEarlier.insert_or_assign(change.id, &change);
            taken.push_back(&change);
        }
        previous = change.revision;
    }
    for (const SyncRecord* change : taken)
        storeServerRecord(*change);
    // The cursor moves to the end of the range even if no change was taken, so an empty page still
    // makes progress.
    cursors.insert_or_assign(page.scope, page.through);
}

void SyncReplica::applyPrivacyRecord(const SyncRecord& record, const SyncRecord& expected)
{
    const auto held = records.find(expected.id);
    // The held record must still equal `expected`. A result at the same revision passes here, but
    // the merge then requires it to be identical.
    if (held == records.end() || !(held->second == expected) || record.id != expected.id
        || record.revision < expected.revision)
        fail(SyncFailure::inconsistentRevision);
    // The merge could turn an unsettled change into a conflict or drop it, so the record must have
    // none.
    if (pending.contains(record.id) || conflicts.contains(record.id))
        fail(SyncFailure::conflictPending);
    mergeServerRecord(record);
}

} // namespace cantomelle
