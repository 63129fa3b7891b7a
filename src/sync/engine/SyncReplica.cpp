/*
 * Stages local changes to synced records and converts the replica to and from JSON. A staged
 * change is a mutation with a fresh id and the revision it is based on; it goes into pending, or
 * into conflicts when that base is already behind the record held. Staging leaves the records
 * themselves alone and refuses a record that already has an unsettled change, so one change must
 * be settled or restaged before the next is made.
 */
#include "sync/engine/SyncReplica.h"

#include "syncrecords/SyncFailure.h"

namespace cantomelle {

namespace {

void requireNoUnsettledChange(const SyncReplica& replica, const QUuid& recordID)
{
    if (replica.pending.contains(recordID) || replica.conflicts.contains(recordID))
        fail(SyncFailure::conflictPending);
}

} // namespace

SyncReplica SyncReplica::init(const QUuid& accountID)
{
    SyncReplica replica;
    replica.accountID = accountID;
    return replica;
}

qint64 SyncReplica::cursor(SyncScope scope) const
{
    const auto it = cursors.find(scope);
    return it == cursors.end() ? 0 : it->second;
}

SyncMutation SyncReplica::stagePut(const QUuid& recordID, const SyncValue& value)
{
    value.validate();
    requireNoUnsettledChange(*this, recordID);
    // A record not held yet is staged with base 0, which marks a creation; one held at revision 5
    // gives base 5.
    qint64 base = 0;
    if (const auto it = records.find(recordID); it != records.end()) {
        if (value.kind() != it->second.kind)
            fail(SyncFailure::invalidRecord);
        // A deleted record has to be restored, and the restore settled, before it can take a new
        // value.
        if (!it->second.isActive())
            fail(SyncFailure::deleted);
        base = it->second.revision;
    }
    SyncMutation mutation { QUuid::createUuid(), accountID, recordID, value.kind(), base, SyncMutation::Put { value },
        std::nullopt };
    pending.insert_or_assign(recordID, mutation);
    return mutation;
}

SyncMutation SyncReplica::stageDelete(const QUuid& recordID)
{
    return staged(recordID, false);
}

SyncMutation SyncReplica::stageRestore(const QUuid& recordID)
{
    return staged(recordID, true);
}

SyncMutation SyncReplica::staged(const QUuid& recordID, bool restore)
{
    requireNoUnsettledChange(*this, recordID);
    const auto it = records.find(recordID);
    if (it == records.end())
        fail(SyncFailure::missing);
    const SyncRecord& record = it->second;
    // Delete needs an active record and restore a deleted one, so a purged record fails both ways:
    // with deleted for the first, with invalidAction for the second.
    if (restore ? !record.isDeleted() : !record.isActive())
        fail(restore ? SyncFailure::invalidAction : SyncFailure::deleted);
    // The state check above means there is a value to dereference. It is kept as the expected
    // value, which an applied reply is later compared with.
    SyncMutation mutation { QUuid::createUuid(), accountID, recordID, record.kind, record.revision,
        restore ? SyncMutation::Action(SyncMutation::Restore {}) : SyncMutation::Action(SyncMutation::Delete {}),
        *record.value() };
    pending.insert_or_assign(recordID, mutation);
    return mutation;
}

SyncMutation SyncReplica::restage(const QUuid& recordID)
{
    const auto it = conflicts.find(recordID);
    if (it == conflicts.end() || !it->second.isPut())
        fail(SyncFailure::invalidAction);
    const SyncMutation conflict = it->second;
    // The conflict must go first, because stagePut refuses a record with an unsettled change. The
    // copy above outlives the erase.
    conflicts.erase(it);
    try {
        // A conflict based on revision 3, with the record now at 5, becomes a pending put with
        // base 5 and a new id.
        return stagePut(recordID, *conflict.putValue());
    } catch (...) {
        // When staging fails, for example because the record was deleted meanwhile, the conflict
        // goes back so that its value is not lost.
        conflicts.insert_or_assign(recordID, conflict);
        throw;
    }
}

void SyncReplica::stageWritingChoice(const QUuid& recordID, qint64 revision, SyncValue::WritingStyle style)
{
    requireNoUnsettledChange(*this, recordID);
    const auto it = records.find(recordID);
    if (it == records.end() || it->second.kind != SyncValue::Kind::writingPreferences || revision < 1
        || it->second.revision < revision)
        fail(SyncFailure::invalidRevision);
    const SyncRecord& record = it->second;
    if (record.isPurged())
        fail(SyncFailure::deleted);
    SyncMutation mutation { QUuid::createUuid(), accountID, recordID, SyncValue::Kind::writingPreferences, revision,
        SyncMutation::Put { SyncValue(SyncValue::WritingPreferences { style }) }, std::nullopt };
    // With the record at 5, a choice made at 5 becomes pending, while one made at 3 keeps base 3
    // and goes to conflicts.
    if (revision == record.revision) {
        if (!record.isActive())
            fail(SyncFailure::deleted);
        pending.insert_or_assign(recordID, std::move(mutation));
    } else {
        conflicts.insert_or_assign(recordID, std::move(mutation));
    }
}

Json SyncReplica::toJson() const
{
    const auto encode = [](const auto& item) { return item.toJson(); };
    return { { "accountID", cantomelle::toJson(accountID) }, { "records", sync::uuidMapToJson(records, encode) },
        { "pending", sync::uuidMapToJson(pending, encode) }, { "conflicts", sync::uuidMapToJson(conflicts, encode) },
        { "cursors", sync::enumMapToJson(cursors, [](qint64 cursor) { return Json(cursor); }) } };
}

SyncReplica SyncReplica::fromJson(const JsonValue& value)
{
    JsonObjectReader r(value);
    const auto mutations
        = [](const JsonValue& v) { return sync::uuidMapFromJson<SyncMutation>(v, SyncMutation::fromJson); };
    // Fields are set by position, so this order must follow their declaration; pending and
    // conflicts share a type, and swapping them would still compile.
    return SyncReplica { r.uuid("accountID"),
        r.decode(
            "records", [](const JsonValue& v) { return sync::uuidMapFromJson<SyncRecord>(v, SyncRecord::fromJson); }),
        r.decode("pending", mutations), r.decode("conflicts", mutations), r.decode("cursors", [](const JsonValue& v) {
            return sync::enumMapFromJson<SyncScope, qint64>(v, sync::strictInteger);
        }) };
}

} // namespace cantomelle
