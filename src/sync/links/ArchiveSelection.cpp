/*
 * Picks the archived captures that may be offered for history sync and stamps the ones that were
 * chosen. Both functions look up each capture's stored state afresh; the first skips a removed or
 * recent capture, while the second fails on it, so that the caller's transaction undoes the whole
 * choice.
 */
#include "sync/links/ArchiveSync.h"

#include "syncrecords/SyncFailure.h"
#include "sync/links/HistoryLocalReview.h"
#include "sync/links/HistorySelection.h"

namespace cantomelle {

std::vector<CaptureResult> ArchiveSync::eligibleCapturesPage(SQLite::Database& db,
    const std::vector<CaptureResult>& captures, const std::set<QUuid>& recentIDs, const IsVisible& isVisible,
    const SyncDeviceState& state)
{
    std::vector<CaptureResult> eligible;
    for (const CaptureResult& capture : captures) {
        if (recentIDs.contains(capture.id))
            continue;
        const std::optional<Metadata> metadata = loadMetadata(db, capture.id);
        if (metadata && metadata->removed)
            continue;
        const LibraryData loaded = loadCapture(db, capture.id, metadata);
        const CaptureResult* held = HistorySync::firstCapture(loaded, capture.id);
        if (!held)
            fail(SyncFailure::inconsistentRevision);
        // The stored capture carries an origin from its sync row, which the caller's copy lacks.
        // Clearing it on a copy lets the comparison catch real changes only, while the offered
        // capture keeps its origin.
        CaptureResult bare = *held;
        bare.localSyncOrigin.reset();
        if (!(bare == capture))
            fail(SyncFailure::inconsistentRevision);
        if (isVisible(*held) && HistorySync::isEligibleForSelection(*held, loaded, state))
            eligible.push_back(*held);
    }
    return eligible;
}

void ArchiveSync::includeSelected(SQLite::Database& db, const std::vector<CaptureResult>& chosen,
    const std::set<QUuid>& recentIDs, const SyncDeviceState& state, const IsVisible& isVisible)
{
    for (const CaptureResult& capture : chosen) {
        if (recentIDs.contains(capture.id))
            fail(SyncFailure::conflictPending);
        const std::optional<Metadata> metadata = loadMetadata(db, capture.id);
        if (metadata && metadata->removed)
            fail(SyncFailure::disabled);
        const LibraryData loaded = loadCapture(db, capture.id, metadata);
        // The loaded value stays untouched because the write below works out what to store from
        // the difference between the two.
        LibraryData updated = loaded;
        HistorySync::includeSelectedArchived({ capture }, updated, state, isVisible);
        const CaptureResult* stamped = HistorySync::firstCapture(updated, capture.id);
        if (!stamped || !stamped->localSyncOrigin)
            fail(SyncFailure::invalidRecord);
        // An existing row keeps its link; a capture new to sync starts with its stamped origin and
        // no link.
        const Metadata row = metadata.value_or(Metadata { *stamped->localSyncOrigin, std::nullopt, false });
        writeCaptureAndSyncRow(db, updated, loaded, capture.id, row);
    }
}

} // namespace cantomelle
