#include "sync/client/StoreSyncHandoff.h"

#include "runtime/Background.h"
#include "sync/client/SyncClient.h"
#include "sync/engine/SyncFailure.h"
#include "sync/links/HistoryLinkChecks.h"
#include "sync/links/HistorySelection.h"

#include <utility>

namespace cantomelle {

namespace {

// The recent dictations the user may add by hand: visible, eligible, present when the page
// began and not also in the archive (the archive's page offers those).
std::vector<CaptureResult> recentCandidates(const LibraryData& library, const SyncDeviceState& state,
    const HistoryVisibility& visibility, const std::set<QUuid>& inArchive)
{
    HistorySync::validateLinks(library);
    std::vector<CaptureResult> candidates;
    for (const CaptureResult& capture : library.history) {
        if (!inArchive.contains(capture.id) && visibility.isCaptureVisible(capture)
            && HistorySync::isEligibleForSelection(capture, library, state))
            candidates.push_back(capture);
    }
    return candidates;
}

} // namespace

QCoro::Task<HistorySelectionReview> StoreSyncHandoff::reviewRecentSelection(
    qint64 offset, std::shared_ptr<SyncClient> client, CancelToken token)
{
    if (offset < 0 || offset > HistorySelectionReview::mostRecentOffset)
        fail(SyncFailure::invalidAction);
    auto holding = store().sync().holdBusy();
    const std::unique_ptr<LibraryBusyHold> hold = co_await std::move(holding);
    auto reading = snapshot(true, false);
    LibraryData library = co_await std::move(reading);
    std::set<QUuid> startIDs;
    for (const CaptureResult& capture : library.history)
        startIDs.insert(capture.id);
    auto finding = store().archive().existingIDs(std::move(startIDs), token);
    std::set<QUuid> inArchive = co_await std::move(finding);
    token.throwIfCancelled();
    // A copy of the state made on the worker: the candidates are worked out there too.
    auto loading = client->store()->load();
    SyncDeviceState state = co_await std::move(loading);
    client->lease()->fence()->run(token, [&] {
        if (!state.enabledScopes.contains(SyncScope::history))
            fail(SyncFailure::disabled);
    });
    const HistorySelectionReview::Builder builder { client->identity(), client->accountID(), state.consentID };
    auto paging = [library = std::move(library), state = std::move(state), inArchive = std::move(inArchive),
                      visibility = visibilityOf(store()), builder, offset] {
        return HistorySelectionReview::recentPage(
            builder, recentCandidates(library, state, visibility, inArchive), offset);
    };
    auto running = runInBackground(std::move(paging));
    co_return co_await std::move(running);
}

} // namespace cantomelle
