/*
 * Brings the local writing style in line with the synced records in one pass. reconcile first
 * stops for anything that awaits a decision, then picks one target record, checks it against the
 * link's baseline, and compares the local style with both. It either reports conflicts and leaves
 * the state alone, or takes over the target and counts one change. The order of the checks
 * matters, since a purge not yet seen here passes several that stop other records.
 */
#include "syncrecords/SyncFailure.h"
#include "sync/links/WritingSync.h"

namespace cantomelle::WritingSync {

namespace {

constexpr auto writingKind = SyncValue::Kind::writingPreferences;
using Status = SyncPrivacyReceipt::Status;

LibrarySyncOutcome conflictOn(const QUuid& id)
{
    return { 0, { id } };
}

LibrarySyncOutcome relink(WritingPreferenceState& state, const SyncDeviceState& device,
                          const std::optional<WritingSyncLink>& old, const SyncRecord& target,
                          std::optional<PrivacyMarker> marker)
{
    // The applied decision is carried over only for the same record, so that applyAdoption still
    // recognises a repeat of it.
    std::optional<QUuid> applied;
    if (old && old->recordID == target.id)
        applied = old->appliedDecisionID;
    storeLink(state, { device.accountID(), target.id, target, applied, std::move(marker), std::nullopt });
    return { 1, {} };
}

} // namespace

LibrarySyncOutcome reconcile(WritingPreferenceState& state, const SyncDeviceState& device)
{
    const auto link = loadLink(state);
    // Unlike applyAdoption, a pass over another account's link does nothing rather than fail.
    if (link && link->accountID != device.accountID())
        return {};
    if (link && link->privacyMarker && link->privacyMarker->keptLocalCopy == true)
        return {};
    if (link && link->heldWritingChoiceID)
        return conflictOn(link->recordID);

    LibrarySyncOutcome confirmed;
    for (const auto& [id, deletion] : device.privacyDeletions) {
        // Only deleted and purged count as confirmed; a receipt with notFound does not stop the
        // pass here.
        if (deletion.kind == writingKind && deletion.receipt
            && (deletion.receipt->status == Status::deleted || deletion.receipt->status == Status::purged))
            confirmed.conflicts.insert(deletion.recordID);
    }
    if (!confirmed.conflicts.empty())
        return confirmed;

    const SyncRecord* linked = nullptr;
    if (link) {
        const auto found = device.replica.records.find(link->recordID);
        if (found != device.replica.records.end())
            linked = &found->second;
    }
    // The linked record was purged and the baseline does not show it yet. An absent baseline also
    // differs, so it counts as unseen. Such a purge wins over any active record.
    const bool purgedUnseen = linked && linked->isPurged() && link->baseline != *linked;
    std::optional<SyncRecord> target;
    if (purgedUnseen) {
        target = *linked;
    } else {
        const auto active = activeWritingRecords(device);
        if (active.size() > 1) {
            LibrarySyncOutcome both;
            for (const SyncRecord& r : active)
                both.conflicts.insert(r.id);
            return both;
        }
        if (active.size() == 1)
            target = active.front();
        else if (linked)
            target = *linked;
        else
            return {};
    }

    if (link && link->privacyMarker && !link->privacyMarker->isSatisfied(*target))
        return conflictOn(target->id);
    if (target->kind != writingKind)
        fail(SyncFailure::invalidRecord);
    // Revisions may not go back, and one revision may not have two contents. With the baseline at
    // 5, a target at 4 is out of order, and a different record at 5 is inconsistent.
    if (link && link->baseline && link->baseline->id == target->id) {
        if (target->revision < link->baseline->revision)
            fail(SyncFailure::outOfOrder);
        if (target->revision == link->baseline->revision && !(*target == *link->baseline))
            fail(SyncFailure::inconsistentRevision);
    }
    if ((holdsWriting(device.remoteAdoptions) || holdsWriting(device.privacyDeletions)) && !target->isPurged())
        return conflictOn(target->id);
    // An unseen purge is followed even while local mutations of writing preferences are pending or
    // in conflict.
    if (!purgedUnseen && (holdsWriting(device.replica.pending) || holdsWriting(device.replica.conflicts)))
        return conflictOn(target->id);

    const SyncValue local = writingValue(state.style);
    std::optional<SyncValue> base;
    if (link && link->baseline && link->baseline->isActive())
        base = *link->baseline->value();
    const bool baselineIsTarget = link && link->baseline == *target;

    if (target->isActive()) {
        const auto* remote = std::get_if<SyncValue::WritingPreferences>(&target->value()->payload());
        const auto remoteStyle = remote ? localStyle(remote->style) : std::nullopt;
        if (!remoteStyle)
            fail(SyncFailure::invalidRecord);
        // The remote style may replace the local one in three cases: they are equal, the local one
        // is unchanged since the baseline, or there is neither a local choice nor an active
        // baseline. Otherwise a local edit would be lost.
        if (!(local == *target->value()) && !(base && local == *base) && !(!state.hasLocalChoice && !base))
            return conflictOn(target->id);
        // The same style at a newer revision still relinks, so that the baseline moves on.
        if (state.style == *remoteStyle && baselineIsTarget)
            return {};
        state.style = *remoteStyle;
        return relink(state, device, link, *target, std::nullopt);
    }
    // An inactive target can only have come from the link, which the code below dereferences.
    if (!link)
        return {};
    if (target->isDeleted()) {
        // A local choice that differs from the baseline, or has no active baseline to compare
        // with, is not wiped by a remote deletion.
        if (!link->privacyMarker && !(base && local == *base) && state.hasLocalChoice)
            return conflictOn(target->id);
        if (baselineIsTarget)
            return {};
        // With a marker the style is left alone, as applyPrivacyDeletion has already settled it.
        // The marker stays in the link for a deleted record and is dropped for a purged one.
        if (!link->privacyMarker)
            resetToLight(state);
        return relink(state, device, link, *target, link->privacyMarker);
    }
    if (baselineIsTarget)
        return {};
    if (!link->privacyMarker)
        resetToLight(state);
    return relink(state, device, link, *target, std::nullopt);
}

} // namespace cantomelle::WritingSync
