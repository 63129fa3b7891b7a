/*
 * Turns a deletion into a marker, checks it against the capture and link held here, and carries it
 * out on a copy of the library that replaces the caller's value only once its links validate.
 * Without a resolution the capture must still equal the link's baseline. With one, the choice
 * counts only if a fresh review equals the one it was made on, and it decides whether the capture
 * stays.
 */
#include "sync/links/HistoryPrivacyApply.h"

#include "store/PrivacyMarker.h"
#include "sync/links/PrivacyMarkerFromDeletion.h"
#include "syncrecords/SyncFailure.h"
#include "sync/links/HistoryDigests.h"
#include "sync/links/HistoryLinkChecks.h"
#include "sync/links/HistoryLocalReview.h"

namespace cantomelle::HistorySync {

namespace {

using Status = SyncPrivacyReceipt::Status;

void requireReviewed(bool condition)
{
    if (!condition)
        fail(SyncFailure::inconsistentRevision);
}

void requireSettled(bool condition)
{
    if (!condition)
        fail(SyncFailure::conflictPending);
}

// The user's choice, checked against what this device holds now.
void applyResolution(const LibraryData& library, const SyncDeviceState& state, const SyncPrivacyDeletion& deletion,
    const SyncPrivacyLocalResolution& resolution, PrivacyMarker& marker)
{
    const auto record = state.replica.records.find(deletion.recordID);
    requireReviewed(record != state.replica.records.end());
    const SyncLocalReview review = reviewCapture(library, record->second, state.accountID(), false);
    requireReviewed(review == resolution.local);
    // Keeping needs a value to keep. The flag goes back to applyPrivacy through the reference and
    // is what spares the capture from being erased there.
    if (resolution.choice == SyncPrivacyLocalChoice::keepOnDevice) {
        requireReviewed(review.value.has_value());
        marker.keptLocalCopy = true;
    }
}

// For notFound the old link keeps its revision, state and digests and only gains the marker.
// Otherwise a new link is built around the tombstone digest, and what is not set here, such as the
// old value digest, is not carried over.
HistorySyncLink deletedLink(const HistorySyncLink& old, const SyncPrivacyDeletion& deletion, PrivacyMarker marker)
{
    const SyncPrivacyReceipt& receipt = marker.receipt;
    if (receipt.status == Status::notFound) {
        HistorySyncLink link = old;
        if (marker.keptLocalCopy != true)
            link.removedFromDevice = true;
        link.privacyMarker = std::move(marker);
        return link;
    }
    if (!receipt.revision)
        fail(SyncFailure::invalidRevision);
    const bool purged = receipt.status == Status::purged;
    const auto state = purged ? HistorySyncLink::State::purged : HistorySyncLink::State::deleted;
    HistorySyncLink link;
    link.accountID = old.accountID;
    link.revision = *receipt.revision;
    link.state = state;
    link.recordDigest = tombstoneDigest(deletion.recordID, *receipt.revision, state);
    link.removedFromDevice = purged || old.removedFromDevice;
    link.appliedDecisionID = old.appliedDecisionID;
    link.privacyMarker = std::move(marker);
    return link;
}

} // namespace

bool applyPrivacy(LibraryData& library, const SyncDeviceState& state, const SyncPrivacyDeletion& deletion,
    bool archived, const std::optional<SyncPrivacyLocalResolution>& resolution)
{
    PrivacyMarker marker = privacyMarkerFromDeletion(deletion, state, resolution.has_value());
    validateLinks(library);
    if (deletion.kind != SyncValue::Kind::dictation)
        fail(SyncFailure::invalidRecord);
    requireSettled(!archived);
    if (resolution)
        applyResolution(library, state, deletion, *resolution, marker);

    const CaptureResult* capture = firstCapture(library, deletion.recordID);
    const auto found = library.localHistorySyncLinks.find(deletion.recordID);
    if (found == library.localHistorySyncLinks.end()) {
        // A capture with no link cannot be matched to the deletion and is a conflict; with neither
        // there is nothing to do.
        requireSettled(!capture);
        return false;
    }
    const HistorySyncLink& link = found->second;
    if (link.accountID != state.accountID())
        fail(SyncFailure::wrongAccount);
    requireSettled(!capture || (capture->localSyncOrigin && capture->localSyncOrigin->accountID == state.accountID()));
    // The repeat test has to come first: after a deletion has been applied the link is no longer
    // active, so a second call with a kept capture would fail the checks below instead of
    // returning false.
    if (!resolution) {
        if (link.privacyMarker && link.privacyMarker->requestID == marker.requestID
            && link.privacyMarker->receipt == marker.receipt)
            return false;
        // The capture must still be the synced value the deletion was asked for.
        if (capture) {
            requireSettled(capture->cleanupState != QStringLiteral("pending"));
            // A deletion asked for at revision 5 does not cover a link already at 7; one asked for
            // at 7 or later does.
            requireSettled(deletion.baseRevision >= link.revision && link.state == HistorySyncLink::State::active);
            requireSettled(link.valueDigest && *link.valueDigest == dictationDigest(*capture));
        }
    }

    // Read before the marker is moved into the new link.
    const bool keep = marker.keptLocalCopy == true;
    HistorySyncLink next = deletedLink(link, deletion, std::move(marker));
    LibraryData working = library;
    if (!keep)
        working.history.eraseIf([&](const CaptureResult& c) { return c.id == deletion.recordID; });
    working.localHistorySyncLinks.insert_or_assign(deletion.recordID, std::move(next));
    validateLinks(working);
    library = std::move(working);
    return true;
}

} // namespace cantomelle::HistorySync
