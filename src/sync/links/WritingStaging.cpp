/*
 * Offers the local writing style for upload and applies recorded adoptions to the store.
 * stagePreferences and applyPreferences check the device state first, then do the work on the
 * stored state inside withLock. stageBody returns nothing whenever the link, a marker or another
 * record leaves it open which record the style belongs to.
 */
#include "syncrecords/SyncFailure.h"
#include "sync/links/WritingSync.h"

namespace cantomelle::WritingSync {

namespace {

constexpr auto writingKind = SyncValue::Kind::writingPreferences;

void requireLibrary(const SyncDeviceState& device)
{
    if (!device.enabledScopes.contains(SyncScope::library))
        fail(SyncFailure::disabled);
}

} // namespace

std::optional<LibrarySyncCandidate> stageBody(WritingPreferenceState& state, const SyncDeviceState& device)
{
    if (state.automatic)
        return std::nullopt;
    auto link = loadLink(state);
    const SyncReplica& replica = device.replica;
    if (link) {
        const auto& marker = link->privacyMarker;
        if (link->accountID != replica.accountID || (marker && marker->keptLocalCopy == true) || link->heldWritingChoiceID)
            return std::nullopt;
        // After a privacy deletion the link is usable again only once it has a baseline that
        // satisfies the marker.
        if (marker && (!link->baseline || !marker->isSatisfied(*link->baseline)))
            return std::nullopt;
    }
    const auto active = activeWritingRecords(device);
    // A single active record must be the linked one; otherwise reconcile has to link it first, or
    // a second record would compete with it.
    if (active.size() > 1 || (active.size() == 1 && (!link || link->recordID != active.front().id)))
        return std::nullopt;
    // The linked record is gone, so a local choice starts a new record under a new identifier.
    // resetToLight clears hasLocalChoice, so a deletion taken over by reconcile is not undone by
    // the next upload.
    if (link && link->baseline && !link->baseline->isActive()) {
        if (!active.empty() || !state.hasLocalChoice)
            return std::nullopt;
        link.reset();
    }
    if (!link) {
        if (!active.empty() || !state.hasLocalChoice || holdsWriting(replica.pending) || holdsWriting(replica.conflicts))
            return std::nullopt;
        link = WritingSyncLink { replica.accountID, QUuid::createUuid(), std::nullopt, std::nullopt, std::nullopt, std::nullopt };
    }
    SyncValue value = writingValue(state.style);
    // Storing the link keeps a newly created identifier, so the next pass offers the same record
    // instead of creating another.
    storeLink(state, *link);
    return LibrarySyncCandidate { link->recordID, link->accountID, link->baseline, std::move(value), false };
}

std::optional<LibrarySyncCandidate> stagePreferences(const WritingPreferenceStore& store, const SyncDeviceState& device)
{
    requireLibrary(device);
    if (holdsWriting(device.remoteAdoptions) || holdsWriting(device.privacyDeletions))
        return std::nullopt;
    const auto body = [&device](WritingPreferenceState& state) { return stageBody(state, device); };
    return withLock(store, false, body).value;
}

void applyPreferences(const WritingPreferenceStore& store, const SyncDeviceState& device, const SyncRemoteAdoption& adoption)
{
    requireLibrary(device);
    if (adoption.kind != writingKind)
        fail(SyncFailure::disabled);
    device.validate();
    if (holdsWriting(device.privacyDeletions))
        fail(SyncFailure::invalidAction);
    const auto recorded = device.remoteAdoptions.find(adoption.recordID);
    // The state must hold this very adoption; a changed or withdrawn one is refused before the
    // store is locked.
    if (recorded == device.remoteAdoptions.end() || !(recorded->second == adoption))
        fail(SyncFailure::invalidAction);
    const auto record = device.replica.records.find(adoption.recordID);
    if (record == device.replica.records.end() || record->second.kind != writingKind)
        fail(SyncFailure::invalidAction);
    const SyncRecord& target = record->second;
    const auto body = [&](WritingPreferenceState& state) { applyAdoption(state, device, adoption, target); };
    withLock(store, true, body);
}

} // namespace cantomelle::WritingSync
