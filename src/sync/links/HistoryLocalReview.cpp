/*
 * Takes fingerprints of the local state so that a later step can tell whether it changed after the
 * user saw it. reviewCapture describes a capture and link before a decision, and applyAdoption
 * compares that fingerprint again. keptCopy and removeKeptCopy work the same way for a copy the
 * user chose to keep.
 */
#include "sync/links/HistoryLocalReview.h"

#include "syncrecords/SyncFailure.h"
#include "sync/links/HistoryDigests.h"
#include "sync/links/HistoryLinkChecks.h"
#include "sync/links/SyncDigest.h"

#include <algorithm>

namespace cantomelle::HistorySync {

namespace {

const HistorySyncLink* linkOf(const LibraryData& library, const QUuid& id)
{
    const auto found = library.localHistorySyncLinks.find(id);
    return found == library.localHistorySyncLinks.end() ? nullptr : &found->second;
}

bool originOfOtherAccount(const CaptureResult* capture, const QUuid& accountID)
{
    return capture && capture->localSyncOrigin && capture->localSyncOrigin->accountID != accountID;
}

bool cleanupPending(const CaptureResult* capture)
{
    return capture && capture->cleanupState == QStringLiteral("pending");
}

} // namespace

// Returns a pointer into the library's history, valid only until that history is changed; null
// when no capture matches.
const CaptureResult* firstCapture(const LibraryData& library, const QUuid& id)
{
    const auto found = std::find_if(
        library.history.begin(), library.history.end(), [&](const CaptureResult& capture) { return capture.id == id; });
    return found == library.history.end() ? nullptr : &*found;
}

SyncLocalReview reviewCapture(
    const LibraryData& library, const SyncRecord& record, const QUuid& accountID, bool archived)
{
    validateLinks(library);
    if (record.kind != SyncValue::Kind::dictation)
        fail(SyncFailure::invalidRecord);
    const CaptureResult* capture = firstCapture(library, record.id);
    const HistorySyncLink* link = linkOf(library, record.id);
    if ((link && link->accountID != accountID) || originOfOtherAccount(capture, accountID))
        fail(SyncFailure::wrongAccount);
    // A pending cleanup may still change the capture, and a fingerprint taken now would soon be
    // out of date.
    if (archived || cleanupPending(capture))
        fail(SyncFailure::conflictPending);
    std::optional<SyncValue> value;
    if (capture)
        value = dictationValue(*capture);
    const bool kept = link && link->privacyMarker && link->privacyMarker->keptLocalCopy == true;
    // Absence is fingerprinted too: with neither capture nor link the digest is that of an empty
    // object, so a capture that appears later changes it.
    return { syncDigest(observed(capture, link)), std::move(value), kept };
}

std::optional<KeptCopy> keptCopy(
    const LibraryData& library, const QUuid& recordID, const QUuid& accountID, KeptCopy::Source source)
{
    validateLinks(library);
    const HistorySyncLink* link = linkOf(library, recordID);
    // Another account's link gives no copy here, whereas reviewCapture throws wrongAccount for it.
    if (!link || link->accountID != accountID || !link->privacyMarker || link->privacyMarker->keptLocalCopy != true)
        return std::nullopt;
    const CaptureResult* capture = firstCapture(library, recordID);
    if (!capture || !capture->localSyncOrigin || capture->localSyncOrigin->accountID != accountID)
        return std::nullopt;
    if (cleanupPending(capture))
        fail(SyncFailure::conflictPending);
    SyncValue value = dictationValue(*capture);
    link->privacyMarker->validate(recordID, accountID);
    // The digest covers the origin and link as well as the value, so a new link revision makes an
    // earlier copy stale even if the text is the same.
    QString fingerprint = syncDigest(value.toJson(), provenance(*capture, *link));
    return KeptCopy { recordID, source, std::move(value), *link->privacyMarker, std::move(fingerprint) };
}

void removeKeptCopy(LibraryData& library, const KeptCopy& copy, const QUuid& accountID)
{
    if (copy.source != KeptCopy::Source::archive && copy.source != KeptCopy::Source::history)
        fail(SyncFailure::inconsistentRevision);
    // Builds the copy again from the present library and requires it to be equal. A second removal
    // finds no capture, gets none and throws inconsistentRevision.
    const std::optional<KeptCopy> current = keptCopy(library, copy.recordID, accountID, copy.source);
    if (!current || !(*current == copy))
        fail(SyncFailure::inconsistentRevision);
    LibraryData working = library;
    working.history.eraseIf([&](const CaptureResult& capture) { return capture.id == copy.recordID; });
    // The lookup cannot fail, since keptCopy has just found this link and erasing captures does
    // not touch the links.
    HistorySyncLink& link = working.localHistorySyncLinks.at(copy.recordID);
    // Only the kept flag is cleared; the marker itself stays on the link.
    if (link.privacyMarker)
        link.privacyMarker->keptLocalCopy.reset();
    // From now on applyAdoption brings the active record back only with a decision that permits
    // the download.
    link.removedFromDevice = true;
    validateLinks(working);
    library = std::move(working);
}

} // namespace cantomelle::HistorySync
