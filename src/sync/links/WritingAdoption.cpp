/*
 * Applies a recorded decision about the synced writing style to this device's state. applyAdoption
 * checks the account, recognises a decision already applied and picks a path: a pause, a choice
 * between competing records, or the plain case, which downloads share. Unless the record is
 * purged, a path confirms that the records and the local state are still as reviewed before adopt
 * changes anything, so a refused decision leaves the state as it was.
 */
#include "syncrecords/SyncFailure.h"
#include "sync/links/WritingSync.h"

namespace cantomelle::WritingSync {

namespace {

const SyncValue::WritingPreferences* writingPayload(const SyncValue* value)
{
    return value ? std::get_if<SyncValue::WritingPreferences>(&value->payload()) : nullptr;
}

// Ends each path: the record becomes the link's baseline and the adoption its applied decision,
// which is how a repeat is recognised later. The new link carries no privacy marker, and a hold
// only when `holds` is set.
void adopt(WritingPreferenceState& state, const SyncDeviceState& device, const SyncRemoteAdoption& adoption,
           const SyncRecord& record, WritingPreferenceStyle style, bool localChoice, bool holds)
{
    state.style = style;
    state.hasLocalChoice = localChoice;
    std::optional<QUuid> held;
    if (holds)
        held = adoption.id;
    storeLink(state, { device.accountID(), record.id, record, adoption.id, std::nullopt, held });
}

WritingPreferenceStyle requiredStyle(std::optional<SyncValue::WritingStyle> synced)
{
    requireReviewed(synced.has_value());
    auto style = localStyle(*synced);
    requireReviewed(style.has_value());
    return *style;
}

void applyPause(WritingPreferenceState& state, const SyncDeviceState& device, const SyncRemoteAdoption& adoption,
                const SyncRecord& record)
{
    // Inactive records count too. A decision made over A at revision 3 and B at 5 is refused once
    // B reaches 6 or a third record appears.
    sync::UuidMap<qint64> revisions;
    for (const auto& [id, r] : device.replica.records) {
        if (r.kind == SyncValue::Kind::writingPreferences)
            revisions.emplace(id, r.revision);
    }
    requireReviewed(adoption.writingPauseRevisions == revisions);
    requireReviewed(record.revision == adoption.remoteRevision);
    requireReviewed(localReview(state, device.accountID()).fingerprint == adoption.nativeFingerprint);
    adopt(state, device, adoption, record, requiredStyle(adoption.chosenWritingStyle), true, true);
}

void applyChoice(WritingPreferenceState& state, const SyncDeviceState& device, const SyncRemoteAdoption& adoption,
                 const SyncRecord& record)
{
    // The active records must be exactly the superseded ones plus the adopted one. Superseded B at
    // 5 and adopted A at 3 expect {A: 3, B: 5}; another active record C refuses the decision.
    sync::UuidMap<qint64> expected = *adoption.supersededWritingRevisions;
    expected[adoption.recordID] = adoption.remoteRevision;
    sync::UuidMap<qint64> actual;
    for (const SyncRecord& r : activeWritingRecords(device))
        actual.emplace(r.id, r.revision);
    requireReviewed(expected == actual);
    const auto* payload = writingPayload(record.value());
    requireReviewed(record.revision == adoption.remoteRevision && record.isActive() && payload);
    requireReviewed(localReview(state, device.accountID()).fingerprint == adoption.nativeFingerprint);
    // Without a chosen style the record's own is taken, and it does not count as a local choice.
    const bool chosen = adoption.chosenWritingStyle.has_value();
    adopt(state, device, adoption, record, requiredStyle(adoption.chosenWritingStyle.value_or(payload->style)), chosen, false);
}

void applyPlain(WritingPreferenceState& state, const SyncDeviceState& device, const SyncRemoteAdoption& adoption,
                const SyncRecord& record, const std::optional<WritingSyncLink>& link, bool applied)
{
    if (record.isPurged()) {
        // A purge is followed without a review check, but only for the linked record. A decision
        // applied before the purge still goes on here, because the baseline then differs from the
        // purged record.
        if (!link || link->recordID != record.id || (applied && link->baseline == record))
            return;
        adopt(state, device, adoption, record, WritingPreferenceStyle::light, false, false);
        return;
    }
    if (applied)
        return;
    const SyncLocalReview review = recordReview(state, device, record);
    requireReviewed(record.revision == adoption.remoteRevision && review.fingerprint == adoption.nativeFingerprint);
    // A deleted record keeps this default, so adopting the deletion returns the style to light.
    WritingPreferenceStyle style = WritingPreferenceStyle::light;
    if (record.isActive()) {
        const auto* payload = writingPayload(record.value());
        const auto local = payload ? localStyle(payload->style) : std::nullopt;
        if (!local)
            fail(SyncFailure::invalidRecord);
        style = *local;
    }
    adopt(state, device, adoption, record, style, false, false);
}

} // namespace

void applyAdoption(WritingPreferenceState& state, const SyncDeviceState& device, const SyncRemoteAdoption& adoption,
                   const SyncRecord& record)
{
    auto link = loadLink(state);
    if (link && link->accountID != device.accountID())
        fail(SyncFailure::wrongAccount);
    // Applying the same decision twice must not fail: the first run changed the local state, so
    // the reviewed fingerprint may no longer match.
    const bool applied = link && link->recordID == record.id && link->appliedDecisionID == adoption.id;
    if (adoption.pausesLibraryAfterWritingChoice.value_or(false)) {
        if (!applied)
            applyPause(state, device, adoption, record);
    } else if (adoption.supersededWritingRevisions) {
        if (!applied)
            applyChoice(state, device, adoption, record);
    } else if (adoption.permitsDeviceDownload.value_or(false)) {
        if (applied)
            return;
        requireReviewed(record.revision == adoption.remoteRevision && record.isActive());
        applyPlain(state, device, adoption, record, link, applied);
    } else {
        applyPlain(state, device, adoption, record, link, applied);
    }
}

std::optional<QUuid> heldChoice(const WritingPreferenceState& state, const QUuid& accountID)
{
    auto link = loadLink(state);
    if (!link || link->accountID != accountID || !link->heldWritingChoiceID)
        return std::nullopt;
    // The answer is the linked record's identifier, not the decision's, which is what
    // heldWritingChoiceID stores.
    return link->recordID;
}

} // namespace cantomelle::WritingSync
