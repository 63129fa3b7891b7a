/*
 * Works out from the library alone what the account must still be told. Edits are found by walking
 * the history and looking up each capture's link; deletions by walking the links and keeping those
 * whose capture has left the history. A link flagged for deletion everywhere never yields an edit,
 * so the two lists do not overlap.
 */
#include "sync/links/HistoryPending.h"

#include "syncrecords/SyncCoding.h"
#include "sync/links/HistoryDigests.h"
#include "sync/links/HistoryOrder.h"

namespace cantomelle::HistorySync {

std::optional<PendingUpload> pendingUpload(const CaptureResult& capture, const LibraryData& library)
{
    const auto found = library.localHistorySyncLinks.find(capture.id);
    if (found == library.localHistorySyncLinks.end())
        return std::nullopt;
    const HistorySyncLink& link = found->second;
    if (link.sendEdit != true || link.state != HistorySyncLink::State::active || link.removedFromDevice
        || link.privacyMarker || link.deleteEverywhere == true || !link.valueDigest)
        return std::nullopt;
    if (capture.cleanupState == QStringLiteral("pending"))
        return std::nullopt;
    if (!capture.localSyncOrigin || capture.localSyncOrigin->accountID != link.accountID)
        return std::nullopt;
    if (capture.text.toString().trimmed().isEmpty())
        return std::nullopt;
    // An edit that was typed back to the synced value gives the baseline digest again, so nothing
    // is sent for it.
    if (dictationDigest(capture) == *link.valueDigest)
        return std::nullopt;
    return PendingUpload { capture, link.accountID, link.revision };
}

std::vector<PendingUpload> pendingUploads(const LibraryData& library)
{
    std::vector<PendingUpload> out;
    for (const CaptureResult& capture : library.history) {
        if (auto upload = pendingUpload(capture, library))
            out.push_back(std::move(*upload));
    }
    sortByLeadingID(out, [](const PendingUpload& upload) { return upload.capture.id; });
    return out;
}

std::vector<EverywhereDeletion> pendingEverywhereDeletions(const LibraryData& library)
{
    // Gathered once, so each link costs a set lookup rather than another walk of the history.
    sync::UuidSet inHistory;
    for (const CaptureResult& capture : library.history)
        inHistory.insert(capture.id);
    std::vector<EverywhereDeletion> out;
    for (const auto& [id, link] : library.localHistorySyncLinks) {
        if (link.deleteEverywhere == true && link.state == HistorySyncLink::State::active && !inHistory.contains(id))
            out.push_back({ id, link.accountID });
    }
    sortByLeadingID(out, [](const EverywhereDeletion& deletion) { return deletion.recordID; });
    return out;
}

} // namespace cantomelle::HistorySync
