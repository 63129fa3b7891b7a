/*
 * Carries single decisions about a record into the library: adopting the replica's record,
 * following a cloud deletion, or dropping a copy kept after one. A review first captures the local
 * value and a fingerprint of it with its link; the decision is carried out only if the same review
 * still comes out. Changes are made on a copy of the library that replaces the caller's at the
 * end. The link then remembers the decision or the privacy marker, which is how a repeated call is
 * recognised.
 */
#include "sync/links/LibraryDecisions.h"

#include "sync/links/PrivacyMarkerFromDeletion.h"
#include "syncrecords/SyncFailure.h"
#include "sync/links/LibraryChecks.h"
#include "sync/links/LibraryDuplicates.h"
#include "sync/links/LibraryFingerprint.h"
#include "sync/links/LibraryItemValues.h"
#include "sync/links/SyncDigest.h"

namespace cantomelle::LibrarySync {

namespace {

void require(bool condition, SyncFailure failure)
{
    if (!condition)
        fail(failure);
}

std::optional<LibrarySyncLink> linkOf(const LibraryData& library, const QUuid& id)
{
    // Returns a copy, so the result stays usable while the library's links are being changed.
    const auto found = library.localSyncLinks.find(id);
    return found == library.localSyncLinks.end() ? std::nullopt : std::optional(found->second);
}

std::optional<SyncValue> valueOf(const sync::UuidMap<SyncValue>& values, const QUuid& id)
{
    const auto found = values.find(id);
    return found == values.end() ? std::nullopt : std::optional(found->second);
}

// Checked, then replaces the caller's library.
void replaceChecked(LibraryData& library, LibraryData changed)
{
    // The check comes before the move, so a throw leaves the caller's library untouched.
    validateLinks(changed);
    library = std::move(changed);
}

bool isKept(const std::optional<LibrarySyncLink>& link)
{
    // The flag is optional; absent and false both mean that nothing is kept.
    return link && link->privacyMarker && link->privacyMarker->keptLocalCopy == true;
}

// Removes the item an adopted record supersedes. A holder whose own put the server took
// without its link hearing of it yet gets that record as its baseline, so that the staging
// step sends the removal.
void supersede(const QUuid& holder, const SyncDeviceState& state, LibraryData& library)
{
    removeItem(holder, library);
    const auto link = library.localSyncLinks.find(holder);
    const auto record = state.replica.records.find(holder);
    // addRemovals offers a removal only for a link with an active baseline, so a link without one
    // would drop the item silently and leave its record on the server. A baseline already there is
    // left alone.
    if (link != library.localSyncLinks.end() && link->second.accountID == state.accountID() && !link->second.baseline
        && record != state.replica.records.end() && record->second.isActive())
        link->second.baseline = record->second;
}

} // namespace

std::optional<QUuid> retypedHolder(const LibraryData& library, const SyncRecord& record, const QUuid& accountID)
{
    if (!record.isActive())
        return std::nullopt;
    const sync::UuidMap<SyncValue> values = libraryValues(library);
    if (values.contains(record.id))
        return std::nullopt;
    const std::optional<LibrarySyncLink> link = linkOf(library, record.id);
    // An active baseline with no item shows that this device had the record's item and removed it.
    // Without that proof, an item with the same text is just a duplicate.
    if (!link || link->accountID != accountID || link->privacyMarker || link->removedFromDevice
        || !isActive(link->baseline))
        return std::nullopt;
    // Texts match by identityKey, so a record for "Tea" finds an item typed as " tea ".
    const std::optional<QUuid> holder = duplicateItemID(record.id, *record.value(), library);
    // A copy kept here after a cloud deletion is no new item.
    if (holder && isKept(linkOf(library, *holder)))
        return std::nullopt;
    return holder;
}

SyncLocalReview localReview(const LibraryData& library, const SyncRecord& record, const QUuid& accountID)
{
    const sync::UuidMap<SyncValue> values = libraryValues(library);
    validateLinks(library, values);
    require(isLibraryKind(record.kind), SyncFailure::invalidRecord);
    const std::optional<LibrarySyncLink> link = linkOf(library, record.id);
    // A record without a link passes here, as one this device has not met yet.
    require(!link || link->accountID == accountID, SyncFailure::wrongAccount);
    const std::optional<SyncValue> value = valueOf(values, record.id);
    require(!value || value->kind() == record.kind, SyncFailure::invalidRecord);
    return { fingerprint(value, link), value, isKept(link) };
}

SyncLocalReview conflictLocalReview(const LibraryData& library, const SyncRecord& record, const QUuid& accountID)
{
    SyncLocalReview review = localReview(library, record, accountID);
    if (const std::optional<QUuid> holder = retypedHolder(library, record, accountID)) {
        // The fingerprint joins the retyped item's value with the record's own link. Editing the
        // retyped item after the review therefore outdates the decision, just as editing the
        // record's own item would.
        review.value = libraryValues(library).at(*holder);
        review.fingerprint = fingerprint(review.value, linkOf(library, record.id));
    }
    return review;
}

bool applyAdoption(LibraryData& library, const SyncDeviceState& state, const SyncRemoteAdoption& adoption)
{
    require(state.enabledScopes.contains(SyncScope::library) && adoption.kind != SyncValue::Kind::dictation,
        SyncFailure::disabled);
    state.validate();
    const auto recorded = state.remoteAdoptions.find(adoption.recordID);
    const auto held = state.replica.records.find(adoption.recordID);
    // The adoption passed in must equal the one the state holds, so a replaced or withdrawn
    // decision is not carried out.
    require(recorded != state.remoteAdoptions.end() && recorded->second == adoption
            && held != state.replica.records.end(),
        SyncFailure::invalidAction);
    const SyncRecord& record = held->second;
    const QUuid& id = adoption.recordID;
    const SyncLocalReview review = conflictLocalReview(library, record, state.accountID());
    const std::optional<LibrarySyncLink> link = linkOf(library, id);
    const bool applied = link && link->appliedDecisionID == adoption.id;
    if (adoption.permitsDeviceDownload == true) {
        // Tested before the revision, so repeating a finished download returns false even if the
        // record has moved on since.
        if (applied)
            return false;
        require(record.revision == adoption.remoteRevision && record.isActive(), SyncFailure::inconsistentRevision);
    }
    LibraryData changed = library;
    if (record.isPurged()) {
        // A purge needs no matching revision or fingerprint, as there is no value left to choose.
        // It goes ahead even for an applied decision if the baseline differs: adopted at revision
        // 7 and purged at 8, the item is still removed. With no link there is nothing to clear.
        if (!link || (applied && link->baseline == record))
            return false;
        removeItem(id, changed);
        changed.localSyncLinks.insert_or_assign(id, LibrarySyncLink { state.accountID(), record, true, adoption.id, {} });
        library = std::move(changed);
        return true;
    }
    if (applied)
        return false;
    // Both sides must be as they were when the decision was made. A decision for revision 7 fails
    // once the replica holds 8, and also if the local item or its link has changed.
    require(record.revision == adoption.remoteRevision && review.fingerprint == adoption.nativeFingerprint,
        SyncFailure::inconsistentRevision);
    if (record.isActive()) {
        const SyncValue& value = *record.value();
        validateLibraryValue(value);
        // The person took the synced copy of an item removed and typed again here: it
        // replaces the one typed again.
        if (const std::optional<QUuid> holder = retypedHolder(library, record, state.accountID()))
            supersede(*holder, state, changed);
        require(!isBlockedByDuplicate(id, value, changed), SyncFailure::conflictPending);
        upsertItem(id, value, changed);
    } else {
        removeItem(id, changed);
    }
    // Storing the decision's identifier makes the next call with it return false. The new link
    // carries no privacy marker, so offersFor lets the item sync again.
    changed.localSyncLinks.insert_or_assign(id, LibrarySyncLink { state.accountID(), record, false, adoption.id, {} });
    replaceChecked(library, std::move(changed));
    return true;
}

bool applyPrivacyLocal(LibraryData& library, const SyncDeviceState& state, const SyncPrivacyDeletion& deletion,
    const std::optional<SyncPrivacyLocalResolution>& resolution)
{
    PrivacyMarker marker = privacyMarkerFromDeletion(deletion, state, resolution.has_value());
    // The flag starts out empty, so only the user's choice further down can mark a copy as kept.
    marker.keptLocalCopy.reset();
    const sync::UuidMap<SyncValue> values = libraryValues(library);
    validateLinks(library, values);
    require(isLibraryKind(deletion.kind), SyncFailure::invalidRecord);
    const QUuid& id = deletion.recordID;
    if (resolution) {
        const auto held = state.replica.records.find(id);
        require(held != state.replica.records.end(), SyncFailure::inconsistentRevision);
        const SyncLocalReview review = localReview(library, held->second, state.accountID());
        // The whole review is compared, so an item edited after the user was asked must be
        // reviewed again.
        require(review == resolution->local, SyncFailure::inconsistentRevision);
        if (resolution->choice == SyncPrivacyLocalChoice::keepOnDevice) {
            require(review.value.has_value(), SyncFailure::inconsistentRevision);
            marker.keptLocalCopy = true;
        }
    }
    const std::optional<LibrarySyncLink> link = linkOf(library, id);
    const std::optional<SyncValue> local = valueOf(values, id);
    if (!link) {
        // An item without a link was never tied to this account, so the deletion may not take it
        // along.
        require(!local, SyncFailure::conflictPending);
        return false;
    }
    require(link->accountID == state.accountID(), SyncFailure::wrongAccount);
    if (!resolution) {
        // Only the automatic path stops here. With a resolution the marker is written again, so a
        // user's choice is carried out even when the same request is already recorded.
        if (link->privacyMarker && link->privacyMarker->requestID == marker.requestID
            && link->privacyMarker->receipt == marker.receipt)
            return false;
        // Only the synced value the deletion covers goes without asking the user.
        require(!local
                || (link->baseline && deletion.baseRevision >= link->baseline->revision && link->baseline->isActive()
                    && *local == *link->baseline->value()),
            SyncFailure::conflictPending);
    }
    LibraryData changed = library;
    if (marker.keptLocalCopy != true)
        removeItem(id, changed);
    const bool purged = marker.receipt.status == SyncPrivacyReceipt::Status::purged;
    // The marker takes the place of the baseline. offersFor passes over marked links, so neither a
    // kept copy nor the removal made here is offered to the account. A link already off the device
    // stays so, whatever the receipt's status.
    changed.localSyncLinks.insert_or_assign(id,
        LibrarySyncLink { link->accountID, std::nullopt, link->removedFromDevice || purged, link->appliedDecisionID,
            std::move(marker) });
    replaceChecked(library, std::move(changed));
    return true;
}

std::optional<KeptCopy> keptCopy(const LibraryData& library, const QUuid& recordID, const QUuid& accountID)
{
    const sync::UuidMap<SyncValue> values = libraryValues(library);
    validateLinks(library, values);
    const std::optional<LibrarySyncLink> link = linkOf(library, recordID);
    const std::optional<SyncValue> value = valueOf(values, recordID);
    if (!isKept(link) || link->accountID != accountID || !value)
        return std::nullopt;
    link->privacyMarker->validate(recordID, accountID);
    // The digest covers value and link, so an edit to either yields a different one.
    return KeptCopy { recordID, KeptCopy::Source::library, *value, *link->privacyMarker,
        syncDigest(value->toJson(), link->toJson()) };
}

void removeKeptCopy(LibraryData& library, const KeptCopy& copy, const QUuid& accountID)
{
    require(copy.source == KeptCopy::Source::library, SyncFailure::inconsistentRevision);
    const std::optional<KeptCopy> current = keptCopy(library, copy.recordID, accountID);
    // Looking the copy up again guarantees that the link and its marker exist, which the lines
    // below rely on.
    require(current && *current == copy, SyncFailure::inconsistentRevision);
    LibraryData changed = library;
    removeItem(copy.recordID, changed);
    LibrarySyncLink& link = changed.localSyncLinks.at(copy.recordID);
    // The marker itself stays, so the link remains barred from syncing; only the claim to a kept
    // copy ends.
    link.privacyMarker->keptLocalCopy.reset();
    link.removedFromDevice = true;
    replaceChecked(library, std::move(changed));
}

} // namespace cantomelle::LibrarySync
