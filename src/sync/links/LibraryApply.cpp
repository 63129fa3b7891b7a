/*
 * Brings the replica's library records into the local library, lowest revision first, up to a
 * fixed number of changes per call. Each record passes a series of gates on its link, privacy
 * state and pending work, and then goes to the purge, deletion or active path. The links remember
 * the last record taken in as a baseline, which is how local edits and removals are told apart
 * from remote ones. All changes go to a working copy that replaces the library at the end, so an
 * exception leaves the library as it was.
 */
#include "sync/links/LibraryApply.h"

#include "syncrecords/SyncFailure.h"
#include "sync/links/LibraryChecks.h"
#include "sync/links/LibraryItemValues.h"
#include "sync/links/LibraryKeyIndex.h"

#include <algorithm>
#include <vector>

namespace cantomelle::LibrarySync {

namespace {

// `ignore` and `conflict` leave the working library as it was, and a conflict is reported by id;
// `count` means something changed and uses up one of the call's allowed changes.
enum class Verdict { ignore, conflict, count };

// The records in the order they are applied: by revision, then by identifier.
std::vector<const SyncRecord*> inApplyOrder(const sync::UuidMap<SyncRecord>& records)
{
    std::vector<const SyncRecord*> ordered;
    ordered.reserve(records.size());
    for (const auto& [id, record] : records)
        ordered.push_back(&record);
    // Stability keeps the map's identifier order among equal revisions: B at 5, C at 3 and A at 5
    // are applied as C, A, B. The pointers refer into the state's map, which the pass does not
    // change.
    std::stable_sort(ordered.begin(), ordered.end(),
        [](const SyncRecord* a, const SyncRecord* b) { return a->revision < b->revision; });
    return ordered;
}

bool deletionAnswered(const SyncPrivacyDeletion& deletion)
{
    using Status = SyncPrivacyReceipt::Status;
    return deletion.receipt && (deletion.receipt->status == Status::deleted || deletion.receipt->status == Status::purged);
}

// Of two synced items with one primary text, the one with the lower identifier keeps it.
// Revisions cannot decide: an edit raises one, so two devices judging at different times
// would each keep a different one and stage the other's removal, deleting both everywhere.
bool keepsKey(const QUuid& holder, const SyncRecord& incoming)
{
    return sync::UuidOrder()(holder, incoming.id);
}

// Applies records one after another, each seeing the effects of those before it. The working
// library, the value map and the key index describe the same items, so items must be changed
// through `removeLocal` and `upsertLocal`, which update all three; otherwise later duplicate and
// edit checks would judge by outdated items.
class RecordPass {
public:
    RecordPass(LibraryData& work, const SyncDeviceState& state)
        : m_work(work)
        , m_values(libraryValues(work))
        , m_keys(work)
        , m_state(state)
    {
    }

    Verdict apply(const SyncRecord& record);

private:
    Verdict purge(const SyncRecord& record, const std::optional<LibrarySyncLink>& link);
    Verdict deleted(const SyncRecord& record, const std::optional<LibrarySyncLink>& link);
    Verdict active(const SyncRecord& record, const std::optional<LibrarySyncLink>& link);
    // Makes room for `record` by removing the item holding its primary text; a verdict when
    // that decides the record already.
    std::optional<Verdict> settleDuplicate(const SyncRecord& record, const SyncValue& value, bool& removedOther);

    std::optional<LibrarySyncLink> linkOf(const QUuid& id) const
    {
        const auto found = m_work.localSyncLinks.find(id);
        return found == m_work.localSyncLinks.end() ? std::nullopt : std::optional(found->second);
    }
    const SyncValue* localValue(const QUuid& id) const
    {
        const auto found = m_values.find(id);
        return found == m_values.end() ? nullptr : &found->second;
    }
    // Makes the record the new baseline. Of the old link only the applied decision is carried
    // over; a marker survives only if the caller passes it on.
    LibrarySyncLink newLink(const SyncRecord& record, const std::optional<LibrarySyncLink>& old,
        std::optional<PrivacyMarker> marker) const
    {
        return { m_state.accountID(), record, false, old ? old->appliedDecisionID : std::nullopt, std::move(marker) };
    }
    void store(const QUuid& id, LibrarySyncLink link) { m_work.localSyncLinks.insert_or_assign(id, std::move(link)); }
    void removeLocal(const QUuid& id)
    {
        removeItem(id, m_work);
        m_values.erase(id);
        m_keys.remove(id);
    }
    void upsertLocal(const QUuid& id, const SyncValue& value)
    {
        upsertItem(id, value, m_work);
        m_values.insert_or_assign(id, value);
        m_keys.upsert(id, value);
    }

    LibraryData& m_work;
    sync::UuidMap<SyncValue> m_values;
    LibraryKeyIndex m_keys;
    const SyncDeviceState& m_state;
};

Verdict RecordPass::apply(const SyncRecord& record)
{
    const std::optional<LibrarySyncLink> link = linkOf(record.id);
    if (link && link->accountID != m_state.accountID())
        return Verdict::ignore;
    // A kept local copy shuts out every record for its id, purges included. Any other marker lets
    // through only a record that satisfies it.
    if (link && link->privacyMarker) {
        if (link->privacyMarker->keptLocalCopy == true)
            return Verdict::ignore;
        if (!link->privacyMarker->isSatisfied(record))
            return Verdict::conflict;
    }
    // With a baseline at revision 7, a record at 6 is out of order, and one at 7 with different
    // content is inconsistent. Either one stops the whole call, not just this record.
    if (link && link->baseline) {
        if (record.revision < link->baseline->revision)
            fail(SyncFailure::outOfOrder);
        if (record.revision == link->baseline->revision && !(record == *link->baseline))
            fail(SyncFailure::inconsistentRevision);
    }
    const auto deletion = m_state.privacyDeletions.find(record.id);
    const bool deleting = deletion != m_state.privacyDeletions.end();
    // An answered deletion outranks even a purge, whereas one still waiting for its answer lets a
    // purge through and blocks the rest.
    if (deleting && deletionAnswered(deletion->second))
        return Verdict::conflict;
    // Purges are handled before the adoption, removal and pending checks, so none of those can
    // hold one back.
    if (record.isPurged())
        return purge(record, link);
    if (m_state.remoteAdoptions.contains(record.id) || deleting)
        return Verdict::conflict;
    if (link && link->removedFromDevice)
        return Verdict::ignore;
    if (m_state.replica.pending.contains(record.id) || m_state.replica.conflicts.contains(record.id))
        return Verdict::ignore;
    // A plain link without an item. A deleted record only renews the link, and an active one does
    // the same if there was no baseline. If the baseline is itself deleted, say at revision 4, and
    // the record is active at 5, it falls through and the item is created again.
    if (!localValue(record.id) && link && !link->privacyMarker) {
        if (record.isDeleted()) {
            if (link->baseline == record)
                return Verdict::ignore;
            store(record.id, newLink(record, link, std::nullopt));
            return Verdict::count;
        }
        // Removed on this device: the removal is staged from the link, not undone here.
        if (isActive(link->baseline))
            return Verdict::ignore;
        if (!link->baseline) {
            store(record.id, newLink(record, link, std::nullopt));
            return Verdict::count;
        }
    }
    if (record.isDeleted())
        return deleted(record, link);
    return active(record, link);
}

// Acts only on linked records. An item still held under a privacy marker is reported as a conflict
// instead of being removed.
Verdict RecordPass::purge(const SyncRecord& record, const std::optional<LibrarySyncLink>& link)
{
    const bool held = localValue(record.id) != nullptr;
    if (link && link->privacyMarker && held)
        return Verdict::conflict;
    if (!link)
        return Verdict::ignore;
    LibrarySyncLink fresh = newLink(record, link, link->privacyMarker);
    // Set before the comparison below, so that meeting the same purge again finds an equal link
    // and is not counted twice.
    fresh.removedFromDevice = true;
    if (!held && fresh == *link)
        return Verdict::ignore;
    if (held)
        removeLocal(record.id);
    store(record.id, std::move(fresh));
    return Verdict::count;
}

Verdict RecordPass::deleted(const SyncRecord& record, const std::optional<LibrarySyncLink>& link)
{
    if (!link)
        return Verdict::ignore;
    LibrarySyncLink fresh = newLink(record, link, link->privacyMarker);
    // A matching link is not enough to skip the record while an item is still held: the item has
    // to go first.
    if (localValue(record.id)) {
        removeLocal(record.id);
    } else if (fresh == *link) {
        return Verdict::ignore;
    }
    store(record.id, std::move(fresh));
    return Verdict::count;
}

// An empty result means the record may come in. Each refusal is returned before anything is
// removed, so a refused record never costs the other item its place.
std::optional<Verdict> RecordPass::settleDuplicate(const SyncRecord& record, const SyncValue& value, bool& removedOther)
{
    const std::optional<QUuid> other = m_keys.duplicateItemID(record.id, value);
    // Even with no single item holding the text, the key index can still refuse the value, and
    // that is a conflict.
    if (!other)
        return m_keys.canAdopt(record.id, value) ? std::nullopt : std::optional(Verdict::conflict);
    const std::optional<LibrarySyncLink> otherLink = linkOf(*other);
    if (otherLink && otherLink->accountID != m_state.accountID())
        return Verdict::conflict;
    // A copy the person kept here after its cloud deletion holds its text until they remove it.
    if (otherLink && otherLink->privacyMarker && otherLink->privacyMarker->keptLocalCopy == true)
        return Verdict::ignore;
    const auto otherRecord = m_state.replica.records.find(*other);
    // The replica's record is preferred over the link's baseline as proof that the other item is
    // synced. With neither, the identifier rule is skipped and the local item gives way whatever
    // its identifier.
    const SyncRecord* held = otherRecord != m_state.replica.records.end() ? &otherRecord->second
        : otherLink && otherLink->baseline                               ? &*otherLink->baseline
                                                                         : nullptr;
    if (held && keepsKey(*other, record))
        return Verdict::ignore;
    // The other item goes only when this record then comes in.
    if (!m_keys.canAdopt(record.id, value, *other))
        return Verdict::conflict;
    removeLocal(*other);
    removedOther = true;
    if (otherLink && !otherLink->baseline && otherRecord != m_state.replica.records.end()
        && otherRecord->second.isActive()) {
        // Giving the link the active record as its baseline marks the item as once synced and now
        // gone here. For a link without a marker, `apply` then leaves that record alone if its
        // turn comes later, instead of merely renewing the link.
        LibrarySyncLink removal = *otherLink;
        removal.baseline = otherRecord->second;
        store(*other, std::move(removal));
    }
    return std::nullopt;
}

Verdict RecordPass::active(const SyncRecord& record, const std::optional<LibrarySyncLink>& link)
{
    const SyncValue& value = *record.value();
    if (!isValidLibraryValue(value))
        return Verdict::conflict;
    if (const SyncValue* local = localValue(record.id); local && !(*local == value)) {
        // With baseline "A" and local "A", a record "B" is taken in; with local "C" it is left
        // alone. Without a baseline there is nothing to compare against, and the record's value
        // wins.
        const bool unedited = !link || !link->baseline
            || (isActive(link->baseline) && *local == *link->baseline->value());
        // Edited here since the baseline: the staging step sends the edit against it.
        if (!unedited)
            return Verdict::ignore;
    }
    bool removedOther = false;
    if (const std::optional<Verdict> settled = settleDuplicate(record, value, removedOther))
        return *settled;
    // No marker is passed on, so taking in an active record ends the one its link carried.
    LibrarySyncLink fresh = newLink(record, link, std::nullopt);
    const SyncValue* local = localValue(record.id);
    // Records already in place must not count, or repeated calls would spend their allowance on
    // the same early records and never reach the later ones.
    if (!removedOther && local && *local == value && link && *link == fresh)
        return Verdict::ignore;
    upsertLocal(record.id, value);
    store(record.id, std::move(fresh));
    return Verdict::count;
}

} // namespace

LibrarySyncOutcome applyRecords(LibraryData& library, const SyncDeviceState& state)
{
    if (!state.enabledScopes.contains(SyncScope::library))
        fail(SyncFailure::disabled);
    validateLinks(library);
    state.validate();
    LibraryData work = library;
    RecordPass pass(work, state);
    LibrarySyncOutcome outcome;
    for (const SyncRecord* record : inApplyOrder(state.replica.records)) {
        if (!isLibraryKind(record->kind))
            continue;
        // Only counted changes use the allowance. A later call starts from the first record again,
        // passes over what is already applied and carries on with the rest.
        if (outcome.changed == mostChangesPerApply)
            break;
        switch (pass.apply(*record)) {
        case Verdict::ignore:
            break;
        case Verdict::conflict:
            outcome.conflicts.insert(record->id);
            break;
        case Verdict::count:
            ++outcome.changed;
            break;
        }
    }
    // The pass refers to `work`, so no record may be applied after this move.
    library = std::move(work);
    return outcome;
}

} // namespace cantomelle::LibrarySync
