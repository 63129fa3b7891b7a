/*
 * Checks that a whole device state is consistent with itself, and fails with corruptSnapshot when
 * one of the rules here is broken. Beyond the replica's own checks, it covers how adoptions,
 * privacy deletions, pending changes and conflicts may coexist for a record. Other methods lean on
 * it by building a changed copy, validating that, and only then replacing the live state. The
 * order in which they clear and add entries follows from these rules.
 */
#include "sync/engine/SyncDeviceState.h"

#include "syncrecords/SyncFailure.h"

#include <algorithm>

namespace cantomelle {

namespace {

// The chosen record is not counted among the superseded ones, so one choice spans at most 64
// writing records.
constexpr std::size_t kMostSupersededRecords = 63;

void requireSound(bool condition)
{
    if (!condition)
        fail(SyncFailure::corruptSnapshot);
}

// Allows four shapes: no writing fields, superseded revisions alone, superseded revisions with a
// style, or a pause with all its fields. A style without superseded revisions is unsound, as are
// pause revisions without a pause and a pause flag stored as false.
bool hasWritingFieldsInShape(const SyncRemoteAdoption& a)
{
    if (a.pausesLibraryAfterWritingChoice)
        return *a.pausesLibraryAfterWritingChoice && a.writingPauseRevisions && a.chosenWritingStyle
            && a.supersededWritingRevisions;
    return !a.writingPauseRevisions && (!a.chosenWritingStyle || a.supersededWritingRevisions);
}

// The record is held, of the kind, at least at the revision.
bool holds(const SyncReplica& replica, const QUuid& id, SyncValue::Kind kind, qint64 revision)
{
    const auto it = replica.records.find(id);
    return it != replica.records.end() && it->second.kind == kind && it->second.revision >= revision;
}

bool hasUnsettledChange(const SyncReplica& replica, const QUuid& id)
{
    return replica.pending.contains(id) || replica.conflicts.contains(id);
}

void checkWritingRevisions(const SyncReplica& replica, const sync::UuidMap<qint64>& revisions)
{
    for (const auto& [id, revision] : revisions)
        requireSound(revision >= 1 && holds(replica, id, SyncValue::Kind::writingPreferences, revision));
}

void checkAdoptions(const SyncDeviceState& state)
{
    const SyncReplica& replica = state.replica;
    sync::UuidSet ids;
    for (const auto& [key, a] : state.remoteAdoptions) {
        requireSound(hasWritingFieldsInShape(a));
        requireSound(key == a.recordID);
        requireSound(a.remoteRevision >= 1);
        requireSound(SyncRemoteAdoption::isFingerprint(a.nativeFingerprint));
        // The map is keyed by record, so two entries could still share an adoption ID; the set
        // catches that.
        requireSound(ids.insert(a.id).second);
        // The replica may have moved ahead since the adoption: one made at revision 4 stays sound
        // while the record is held at 6, but not at 3.
        requireSound(holds(replica, a.recordID, a.kind, a.remoteRevision));
        requireSound(!hasUnsettledChange(replica, a.recordID));
    }
    for (const auto& [key, a] : state.remoteAdoptions) {
        if (!a.writingPauseRevisions)
            continue;
        // A pause lists the revision of every writing record it saw, its own included, and that
        // one must agree with the adoption's remoteRevision.
        const auto own = a.writingPauseRevisions->find(a.recordID);
        requireSound(own != a.writingPauseRevisions->end() && own->second == a.remoteRevision);
        checkWritingRevisions(replica, *a.writingPauseRevisions);
    }
}

bool isWritingKind(SyncValue::Kind kind)
{
    return kind == SyncValue::Kind::writingPreferences;
}

// An open writing choice, meaning an adoption with superseded revisions, has the writing kind to
// itself. At most one may exist, and no other writing adoption, deletion, pending change or
// conflict may stand beside it.
void checkWritingChoice(const SyncDeviceState& state)
{
    const SyncRemoteAdoption* choice = nullptr;
    for (const auto& [key, a] : state.remoteAdoptions) {
        if (!a.supersededWritingRevisions)
            continue;
        requireSound(!choice);
        choice = &a;
    }
    if (!choice)
        return;
    const auto& superseded = *choice->supersededWritingRevisions;
    requireSound(isWritingKind(choice->kind));
    requireSound(!choice->permitsDeviceDownload);
    requireSound(
        !superseded.empty() && superseded.size() <= kMostSupersededRecords && !superseded.contains(choice->recordID));
    // Comparing addresses works because choice points at the entry inside this same map.
    for (const auto& [key, a] : state.remoteAdoptions)
        requireSound(&a == choice || !isWritingKind(a.kind));
    for (const auto& [key, deletion] : state.privacyDeletions)
        requireSound(!isWritingKind(deletion.kind));
    for (const auto* map : { &state.replica.pending, &state.replica.conflicts }) {
        for (const auto& [key, m] : *map)
            requireSound(!isWritingKind(m.kind));
    }
    checkWritingRevisions(state.replica, superseded);
}

// A record waiting for a privacy deletion must be held at the base revision or later, and can't
// also have a pending change, a conflict or an adoption.
void checkDeletions(const SyncDeviceState& state)
{
    sync::UuidSet ids;
    for (const auto& [key, d] : state.privacyDeletions) {
        requireSound(key == d.recordID);
        requireSound(d.baseRevision >= 1);
        requireSound(ids.insert(d.id).second);
        requireSound(holds(state.replica, d.recordID, d.kind, d.baseRevision));
        requireSound(!hasUnsettledChange(state.replica, d.recordID) && !state.remoteAdoptions.contains(d.recordID));
        if (const auto& receipt = d.receipt) {
            // Only what the receipt reader accepts: a state is never written that cannot be read.
            requireSound(receipt->fitsStatus());
            requireSound(receipt->accountID == state.accountID() && receipt->id == d.recordID);
            // The same strict rule as in attachPrivacyReceipt: with base 5, a receipt revision of
            // 5 is unsound and 6 is sound.
            requireSound(!receipt->revision || d.baseRevision < *receipt->revision);
        }
    }
}

} // namespace

void SyncDeviceState::validate() const
{
    for (const auto& [key, record] : replica.records)
        SyncReplica::validateRecord(key, record);
    // Split off so that the pass over every record can be left out where the records need no new
    // check.
    validateAllButRecords();
}

void SyncDeviceState::validateAllButRecords() const
{
    replica.validateAllButRecords();
    requireSound(remoteAdoptions.size() <= SyncRemoteAdoption::mostPerState);
    requireSound(outstandingPrivacyDeletions() <= mostOutstandingPrivacyDeletions);
    checkAdoptions(*this);
    checkWritingChoice(*this);
    checkDeletions(*this);
    for (const auto* map : { &replica.pending, &replica.conflicts }) {
        for (const auto& [key, m] : *map) {
            // A dictation change with base revision 0 must belong to an enrolled record, which is
            // why the staging methods for new dictations enrol the ID. With any other base
            // revision, enrolment is not required here.
            if (m.kind == SyncValue::Kind::dictation && m.baseRevision == 0)
                requireSound(history.enrolled.contains(m.recordID));
        }
    }
}

} // namespace cantomelle
