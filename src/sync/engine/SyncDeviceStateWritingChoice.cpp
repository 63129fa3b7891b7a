/*
 * Handles the choice of one writing-preferences record when several are active. adoptRemoteRecords
 * opens the choice by storing an adoption that remembers the revisions of the records not chosen.
 * applyWritingChoice can then replace it with an adoption that also pauses the library scope.
 * Neither deletes a record: recordLocalChange finishes the adoption, and either queues the
 * deletions or switches the library off.
 */
#include "sync/engine/SyncDeviceState.h"

#include "sync/engine/EntryMatches.h"
#include "syncrecords/SyncFailure.h"

namespace cantomelle {

namespace {

// With 2 records, one is chosen and one superseded. With a single record the superseded map would
// be empty, which validation rejects.
constexpr std::size_t kFewestChoices = 2;

bool isWriting(SyncValue::Kind kind)
{
    return kind == SyncValue::Kind::writingPreferences;
}

void require(bool condition, SyncFailure failure)
{
    if (!condition)
        fail(failure);
}

// Works for maps of records, mutations and adoptions alike, since it needs only a kind on the
// entry.
template <class T> sync::UuidMap<T> writingEntries(const sync::UuidMap<T>& map)
{
    sync::UuidMap<T> out;
    for (const auto& [id, entry] : map) {
        if (isWriting(entry.kind))
            out.emplace(id, entry);
    }
    return out;
}

sync::UuidMap<qint64> revisionsOf(
    const sync::UuidMap<SyncRecord>& records, const std::optional<QUuid>& except = std::nullopt)
{
    sync::UuidMap<qint64> out;
    for (const auto& [id, record] : records) {
        // Comparing an ID with an empty optional gives unequal, so without an exception every
        // record is kept.
        if (id != except)
            out.emplace(id, record.revision);
    }
    return out;
}

// Looks only at pending changes and privacy deletions. Conflicts and adoptions are left out
// because adoptRemoteRecords compares those with what the caller reviewed.
bool hasWritingWork(const SyncDeviceState& state)
{
    const auto writing = [](const auto& entry) { return isWriting(entry.second.kind); };
    return std::any_of(state.replica.pending.begin(), state.replica.pending.end(), writing)
        || std::any_of(state.privacyDeletions.begin(), state.privacyDeletions.end(), writing);
}

} // namespace

// Returns only the active writing-preferences records, not the whole replica.
sync::UuidMap<SyncRecord> SyncDeviceState::replicaRecords() const
{
    sync::UuidMap<SyncRecord> out;
    for (const auto& [id, record] : replica.records) {
        if (isWriting(record.kind) && record.isActive())
            out.emplace(id, record);
    }
    return out;
}

// The caller passes everything its decision rested on, and each part must equal the current state.
// A record, conflict or adoption that changed in the meantime refuses the choice.
SyncRemoteAdoption SyncDeviceState::adoptRemoteRecords(const QUuid& account, const sync::UuidMap<SyncRecord>& records,
    const QUuid& chosenID, const sync::UuidMap<SyncMutation>& writingConflicts,
    const std::optional<SyncRemoteAdoption>& writingAdoption, const QString& fingerprint, const QUuid& consent,
    std::optional<SyncValue::WritingStyle> style)
{
    require(account == accountID(), SyncFailure::wrongAccount);
    requireScopeEnabled(SyncScope::library, consent);
    require(records.size() >= kFewestChoices && records.size() <= SyncRemoteAdoption::mostPerState
            && records == replicaRecords() && records.contains(chosenID)
            && SyncRemoteAdoption::isFingerprint(fingerprint),
        SyncFailure::inconsistentRevision);
    require(writingEntries(replica.conflicts) == writingConflicts, SyncFailure::conflictPending);
    require(!hasWritingWork(*this), SyncFailure::conflictPending);
    const auto adoptions = writingEntries(remoteAdoptions);
    const bool adoptionsAsReviewed
        = writingAdoption ? adoptions.size() == 1 && adoptions.begin()->second == *writingAdoption : adoptions.empty();
    require(adoptionsAsReviewed, SyncFailure::conflictPending);
    // Keeps room for deletions that are queued only later, in recordLocalChange. Choosing one of 3
    // records needs room for 2. The subtraction can't wrap, because at least 2 records were
    // required above.
    require(outstandingPrivacyDeletions() + records.size() - 1 <= mostOutstandingPrivacyDeletions,
        SyncFailure::conflictPending);

    SyncDeviceState copy = *this;
    if (writingAdoption)
        copy.remoteAdoptions.erase(writingAdoption->recordID);
    // Counted after the earlier writing adoption was removed, so replacing one works even when the
    // map was full.
    require(copy.remoteAdoptions.size() < SyncRemoteAdoption::mostPerState, SyncFailure::conflictPending);
    // Validation allows no writing conflict beside an open choice, so the reviewed ones are
    // dropped here.
    for (const auto& [id, conflict] : writingConflicts)
        copy.replica.conflicts.erase(id);
    // Choosing B from A at revision 4, B at 2 and C at 7 gives remoteRevision 2 and superseded
    // revisions of 4 for A and 7 for C.
    SyncRemoteAdoption adoption { QUuid::createUuid(), chosenID, SyncValue::Kind::writingPreferences,
        records.at(chosenID).revision, fingerprint, std::nullopt, revisionsOf(records, chosenID), style, std::nullopt,
        std::nullopt };
    copy.remoteAdoptions.insert_or_assign(chosenID, adoption);
    copy.validate();
    *this = std::move(copy);
    return adoption;
}

// Replaces the open choice under the same record with a pausing adoption that has a new ID. The
// earlier adoption no longer matches afterwards, so recordLocalChange accepts only the returned
// one.
SyncRemoteAdoption SyncDeviceState::applyWritingChoice(const QUuid& account, const SyncRemoteAdoption& choice,
    const sync::UuidMap<SyncRecord>& records, const QString& fingerprint, SyncValue::WritingStyle style,
    const QUuid& consent)
{
    require(account == accountID(), SyncFailure::wrongAccount);
    requireScopeEnabled(SyncScope::library, consent);
    require(choice.supersededWritingRevisions.has_value(), SyncFailure::inconsistentRevision);
    require(
        sync::entryMatches(remoteAdoptions, choice.recordID, std::optional(choice)), SyncFailure::inconsistentRevision);
    // Compared with all held writing records, inactive ones included, unlike adoptRemoteRecords,
    // which takes only the active ones.
    require(records == writingEntries(replica.records) && records.contains(choice.recordID)
            && SyncRemoteAdoption::isFingerprint(fingerprint),
        SyncFailure::inconsistentRevision);
    // The superseded revisions carry over from the original choice, while remoteRevision and the
    // pause revisions come from the records as they are now. The pause revisions leave out no
    // record, because validation looks for the chosen one among them.
    SyncRemoteAdoption paused { QUuid::createUuid(), choice.recordID, SyncValue::Kind::writingPreferences,
        records.at(choice.recordID).revision, fingerprint, std::nullopt, choice.supersededWritingRevisions, style, true,
        revisionsOf(records) };
    SyncDeviceState copy = *this;
    copy.remoteAdoptions.insert_or_assign(choice.recordID, paused);
    copy.validate();
    *this = std::move(copy);
    return paused;
}

} // namespace cantomelle
