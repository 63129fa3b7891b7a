/*
 * Decides which captures already in the history may be added to sync by hand, and stamps the
 * chosen ones with the account and consent in force. Both public entry points share one routine
 * that stamps a copy of the library, so a single refused capture leaves the caller's library
 * untouched. Eligibility is asked again at that moment, against the library as passed in rather
 * than the copy being stamped.
 */
#include "sync/links/HistorySelection.h"

#include "syncrecords/SyncFailure.h"
#include "sync/links/HistoryDigests.h"
#include "sync/links/HistoryLinkChecks.h"

#include <algorithm>

namespace cantomelle::HistorySync {

namespace {

// Finds out by building and validating the record value; any exception becomes a plain no, so a
// capture that cannot be encoded is ineligible instead of an error.
bool sendable(const CaptureResult& capture)
{
    try {
        dictationValue(capture).validate();
        return true;
    } catch (...) {
        return false;
    }
}

void includeSelected(const std::vector<CaptureResult>& chosen, LibraryData& library, const SyncDeviceState& state,
    const KeepTest& isVisible)
{
    validateLinks(library);
    const CaptureSyncOrigin stamp { state.accountID(), state.consentID, CaptureSyncOrigin::Source::selectedHistory };
    LibraryData copy = library;
    for (const CaptureResult& capture : chosen) {
        const auto found = std::find_if(
            copy.history.begin(), copy.history.end(), [&](const CaptureResult& held) { return held.id == capture.id; });
        // The held capture must equal the chosen one, not just share its id, so a choice made from
        // an outdated list refuses the whole batch.
        if (found == copy.history.end() || !(*found == capture) || !isVisible(capture)
            || !isEligibleForSelection(capture, library, state))
            fail(SyncFailure::inconsistentRevision);
        copy.history.edit(std::size_t(found - copy.history.begin())).localSyncOrigin = stamp;
    }
    library = std::move(copy);
}

} // namespace

bool isEligibleForSelection(const CaptureResult& capture, const LibraryData& library, const SyncDeviceState& state)
{
    const QUuid& id = capture.id;
    const SyncReplica& replica = state.replica;
    if (library.localHistorySyncLinks.contains(id) || replica.records.contains(id) || replica.pending.contains(id)
        || replica.conflicts.contains(id) || state.remoteAdoptions.contains(id) || state.history.enrolled.contains(id))
        return false;
    if (capture.cleanupState == QStringLiteral("pending"))
        return false;
    // Whitespace alone counts as empty, because the text is trimmed first.
    if (capture.text.toString().trimmed().isEmpty())
        return false;
    // The consent is not compared: a capture stamped as selected under an earlier consent of this
    // account passes, and stamping it again gives it the current one.
    if (const auto& origin = capture.localSyncOrigin; origin
        && (origin->accountID != replica.accountID || origin->source != CaptureSyncOrigin::Source::selectedHistory))
        return false;
    return sendable(capture);
}

void includeSelectedRecent(const std::vector<CaptureResult>& chosen, LibraryData& library, const SyncDeviceState& state,
    const KeepTest& isVisible)
{
    includeSelected(chosen, library, state, isVisible);
}

void includeSelectedArchived(const std::vector<CaptureResult>& chosen, LibraryData& library,
    const SyncDeviceState& state, const KeepTest& isVisible)
{
    includeSelected(chosen, library, state, isVisible);
}

} // namespace cantomelle::HistorySync
