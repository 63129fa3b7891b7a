/*
 * Checks that a whole replica is consistent: records on their own first, then the mutations
 * against the account, each other and the records held, and last the cursors. A broken relation
 * between these parts gives corruptSnapshot, while a malformed record gives its own failure.
 */
#include "sync/engine/SyncReplica.h"

#include "syncrecords/SyncFailure.h"

namespace cantomelle {

namespace {

void requireSound(bool condition)
{
    if (!condition)
        fail(SyncFailure::corruptSnapshot);
}

// A put carries its new value and no expected one; a delete or restore must carry the value it
// expects the record to hold.
bool fitsItsAction(const SyncMutation& m)
{
    if (const SyncValue* put = m.putValue())
        return put->kind() == m.kind && !m.expectedValue;
    return m.expectedValue && m.expectedValue->kind() == m.kind;
}

// A pending change stands on the revision held and on the state its action needs.
bool fitsAsPending(const SyncMutation& m, const SyncRecord& record)
{
    if (m.baseRevision != record.revision)
        return false;
    if (m.isPut())
        return record.isActive();
    const bool restore = std::holds_alternative<SyncMutation::Restore>(m.action);
    return (restore ? record.isDeleted() : record.isActive()) && *record.value() == *m.expectedValue;
}

} // namespace

void SyncReplica::validate() const
{
    for (const auto& [key, record] : records)
        validateRecord(key, record);
    validateAllButRecords();
}

void SyncReplica::validateRecord(const QUuid& key, const SyncRecord& record)
{
    requireSound(key == record.id);
    record.validate();
}

void SyncReplica::validateAllButRecords() const
{
    sync::UuidSet seenIDs;
    for (const auto* map : { &pending, &conflicts }) {
        for (const auto& [key, m] : *map) {
            requireSound(key == m.recordID && m.accountID == accountID);
            requireSound(m.baseRevision >= 0);
            // Ids must be unique across both maps, because a server reply names the mutation it
            // answers by id.
            requireSound(seenIDs.insert(m.id).second);
            requireSound(fitsItsAction(m));
            const auto held = records.find(key);
            if (held == records.end()) {
                // Only a creation may lack a record, and it is a pending put with base 0.
                requireSound(pending.contains(key) && m.baseRevision == 0 && m.isPut());
                continue;
            }
            const SyncRecord& record = held->second;
            requireSound(record.kind == m.kind && !record.isPurged());
            // A pending change with base 4 needs the record at 4; a conflict with base 4 needs it
            // at 5 or later.
            if (const auto own = pending.find(key); own != pending.end())
                requireSound(fitsAsPending(own->second, record));
            else
                requireSound(m.baseRevision < record.revision);
        }
    }
    // For a record in both maps the loop above tests only the pending change against the record,
    // so the overlap is refused here.
    for (const auto& [key, unused] : pending)
        requireSound(!conflicts.contains(key));
    for (const auto& [scope, cursor] : cursors)
        requireSound(cursor >= 0);
}

} // namespace cantomelle
