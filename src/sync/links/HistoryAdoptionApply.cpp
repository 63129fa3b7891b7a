/*
 * Applies one stored adoption decision to the library in three stages. First the decision, record,
 * capture and link are checked against the account; then replays are filtered out; last the change
 * is made according to whether the record is purged, active or deleted. Edits go to a working copy
 * that replaces the library only at the end, so an exception on the way leaves the caller's
 * library untouched.
 */
#include "sync/links/HistoryAdoptionApply.h"

#include "syncrecords/SyncFailure.h"
#include "sync/links/HistoryDigests.h"
#include "sync/links/HistoryLinkChecks.h"
#include "sync/links/HistoryLocalReview.h"
#include "sync/links/HistoryOrder.h"

namespace cantomelle::HistorySync {

namespace {

void require(bool condition, SyncFailure failure)
{
    if (!condition)
        fail(failure);
}

// A capture without an origin belongs to no account, so a purge leaves it alone.
bool isAccounts(const CaptureResult* capture, const QUuid& accountID)
{
    return capture && capture->localSyncOrigin && capture->localSyncOrigin->accountID == accountID;
}

// The capture as the account holds it: the value's text and time, cleanup "synced", an
// existing origin kept and a missing one stamped remote.
CaptureResult adopted(
    const CaptureResult* capture, const QUuid& id, const SyncValue::Dictation& value, const SyncDeviceState& state)
{
    CaptureResult out;
    // Starting from the existing capture keeps the fields that are not set below; only a new one
    // needs its identifier filled in.
    if (capture)
        out = *capture;
    else
        out.id = id;
    // The text has to be set first, because the original text is derived from it on the next line.
    out.text = value.text;
    out.originalText = OptionalStoredText::derivedFrom(out.text, value.originalText);
    out.createdAt = value.createdAt;
    out.cleanupState = QStringLiteral("synced");
    if (!out.localSyncOrigin)
        out.localSyncOrigin
            = CaptureSyncOrigin { state.accountID(), state.consentID, CaptureSyncOrigin::Source::remote };
    return out;
}

} // namespace

bool applyAdoption(LibraryData& library, const SyncDeviceState& state, const SyncRemoteAdoption& adoption,
    bool archived, const KeepTest& isVisible)
{
    require(state.enabledScopes.contains(SyncScope::history) && adoption.kind == SyncValue::Kind::dictation,
        SyncFailure::disabled);
    state.validate();
    validateLinks(library);
    const auto stored = state.remoteAdoptions.find(adoption.recordID);
    // The caller's decision must equal the stored one in full, so a decision that was replaced in
    // the meantime is refused.
    require(stored != state.remoteAdoptions.end() && stored->second == adoption, SyncFailure::invalidAction);
    const auto found = state.replica.records.find(adoption.recordID);
    require(found != state.replica.records.end() && found->second.kind == SyncValue::Kind::dictation,
        SyncFailure::invalidAction);
    const SyncRecord& record = found->second;
    const QUuid& account = state.accountID();
    const CaptureResult* capture = firstCapture(library, record.id);
    const auto linkAt = library.localHistorySyncLinks.find(record.id);
    const HistorySyncLink* link = linkAt == library.localHistorySyncLinks.end() ? nullptr : &linkAt->second;
    require(!link || link->accountID == account, SyncFailure::wrongAccount);
    require(!capture || !capture->localSyncOrigin || capture->localSyncOrigin->accountID == account,
        SyncFailure::wrongAccount);
    const bool appliedBefore = link && link->appliedDecisionID == adoption.id;
    const bool permitsDownload = adoption.permitsDeviceDownload == true;
    // The replay test comes before the revision check: once applied, the decision stays a quiet
    // no-op even after the record has moved on to a newer revision, instead of throwing.
    if (permitsDownload) {
        if (appliedBefore)
            return false;
        require(record.revision == adoption.remoteRevision && record.isActive(), SyncFailure::inconsistentRevision);
    }
    // The link is built anew from the record, so a privacy marker or removed flag on the old link
    // is not carried over.
    HistorySyncLink next = linkDigests(record, account);
    next.appliedDecisionID = adoption.id;

    // The capture and link pointers refer to library, not to this copy, so they stay valid while
    // captures are erased from working.
    LibraryData working = library;
    const auto removeCaptures
        = [&] { working.history.eraseIf([&](const CaptureResult& c) { return c.id == record.id; }); };
    // Handled before the general replay test and the review: a record can be purged after the
    // decision was applied, and that purge must still take effect. It also goes ahead for an
    // archived capture or a pending cleanup, which the review would refuse.
    if (record.isPurged()) {
        // A purge removes only captures this account synced.
        if (!isAccounts(capture, account))
            return false;
        // Only the same purge at the same revision counts as done. A link that is still active, or
        // that holds an older revision, goes on to the removal.
        if (appliedBefore && link->state == HistorySyncLink::State::purged && link->revision == record.revision)
            return false;
        next.removedFromDevice = true;
        removeCaptures();
        working.localHistorySyncLinks.insert_or_assign(record.id, std::move(next));
        library = std::move(working);
        return true;
    }
    // Applying the decision changed the capture and link, so their fingerprint no longer matches.
    // Without this exit a replay would fail below instead of returning false.
    if (appliedBefore)
        return false;
    const SyncLocalReview review = reviewCapture(library, record, account, archived);
    // Both sides must be as they were when the user decided: the record by revision, and the local
    // capture and link by fingerprint.
    require(record.revision == adoption.remoteRevision && review.fingerprint == adoption.nativeFingerprint,
        SyncFailure::inconsistentRevision);

    if (const auto* active = std::get_if<SyncRecord::Active>(&record.state)) {
        // A record this device gave up comes back only through a decision that permits it.
        require(permitsDownload || !link
                || !(link->removedFromDevice || (link->state == HistorySyncLink::State::active && !capture)),
            SyncFailure::disabled);
        active->value.validate();
        const auto* value = std::get_if<SyncValue::Dictation>(&active->value.payload());
        require(value && !value->text.trimmed().isEmpty(), SyncFailure::invalidRecord);
        CaptureResult updated = adopted(capture, record.id, *value, state);
        // Tested on the finished capture, before the old one is removed, so a capture that would
        // not be shown is refused rather than stored.
        require(isVisible(updated), SyncFailure::disabled);
        // The old capture must go before the new one is added, or the two would share an
        // identifier and validateLinks would throw.
        removeCaptures();
        working.history.push_back(std::move(updated));
        sortNewestFirst(working.history);
    } else {
        // Purged records have already returned, so this is a deleted record: its capture goes and
        // the link keeps the tombstone digest.
        removeCaptures();
    }
    working.localHistorySyncLinks.insert_or_assign(record.id, std::move(next));
    validateLinks(working);
    library = std::move(working);
    return true;
}

} // namespace cantomelle::HistorySync
