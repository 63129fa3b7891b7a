/*
 * Builds the review pages from which a user picks history captures to sync, one for the recent
 * library and one for the archive. Both hold the library busy, load a copy of the device state,
 * refuse when history sync is off, and stamp the page with the client, account and consent it was
 * made for. Recent pages are worked out on a worker, archive pages inside a database transaction.
 * Neither changes the state, the library or the archive.
 */
#include "sync/client/StoreSyncHandoff.h"

#include "runtime/Background.h"
#include "store/LibraryStoreError.h"
#include "sync/client/SyncClient.h"
#include "syncrecords/SyncFailure.h"
#include "sync/links/ArchiveSync.h"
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
    // Comes before the loop because eligibility is judged from this same library.
    HistorySync::validateLinks(library);
    std::vector<CaptureResult> candidates;
    for (const CaptureResult& capture : library.history) {
        if (!inArchive.contains(capture.id) && visibility.isCaptureVisible(capture)
            && HistorySync::isEligibleForSelection(capture, library, state))
            candidates.push_back(capture);
    }
    return candidates;
}

// The bound itself is allowed: 200,000 passes and 200,001 is refused.
constexpr qint64 kMostArchiveOffset = 200'000;

// The client's state, copied on its worker; disabled while history sync is off.
QCoro::Task<SyncDeviceState> historyState(SyncClient& client, CancelToken token)
{
    // Takes the client by reference, so the caller must keep it alive meanwhile; both callers hold
    // it by shared pointer.
    auto loading = client.store()->load();
    SyncDeviceState state = co_await std::move(loading);
    // The scope is tested on the loaded copy, under the fence, so a page is not built for a state
    // without history sync.
    client.lease()->fence()->run(token, [&] {
        if (!state.enabledScopes.contains(SyncScope::history))
            fail(SyncFailure::disabled);
    });
    co_return state;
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
    // Asks about the whole history, not one page of it: archived captures have to drop out before
    // the offset is counted. If the first 3 of 10 captures are archived and the rest are eligible,
    // offset 0 starts at the fourth.
    std::set<QUuid> startIDs;
    for (const CaptureResult& capture : library.history)
        startIDs.insert(capture.id);
    auto finding = store().archive().existingIDs(std::move(startIDs), token);
    std::set<QUuid> inArchive = co_await std::move(finding);
    token.throwIfCancelled();
    // A copy of the state made on the worker: the candidates are worked out there too.
    auto loading = historyState(*client, token);
    SyncDeviceState state = co_await std::move(loading);
    // Made before the state is moved into the job below, since it reads the consent from it.
    const HistorySelectionReview::Builder builder { client->identity(), client->accountID(), state.consentID };
    // The job owns the library, state and ids, and the visibility is read from the store now, so
    // the worker does not reach back into the store.
    auto paging = [library = std::move(library), state = std::move(state), inArchive = std::move(inArchive),
                      visibility = visibilityOf(store()), builder, offset] {
        return HistorySelectionReview::recentPage(
            builder, recentCandidates(library, state, visibility, inArchive), offset);
    };
    auto running = runInBackground(std::move(paging));
    co_return co_await std::move(running);
}

QCoro::Task<HistorySelectionReview> StoreSyncHandoff::reviewArchiveSelection(
    qint64 offset, std::shared_ptr<SyncClient> client, CancelToken token)
{
    // Fails as an unavailable library, where the recent page reports an invalid action for the
    // same mistake.
    if (offset < 0 || offset > kMostArchiveOffset)
        throw LibraryStoreError(LibraryError::unavailable);
    auto holding = store().sync().holdBusy();
    const std::unique_ptr<LibraryBusyHold> hold = co_await std::move(holding);
    // One row past the page tells whether more follow.
    auto paging = store().archive().page(QString(), offset, qint32(HistorySelectionReview::pageSize + 1), {}, token);
    // Here the offset counts archive rows as stored, before eligibility is known, unlike the
    // recent page, whose offset counts candidates.
    std::vector<CaptureResult> rows = co_await std::move(paging);
    token.throwIfCancelled();
    auto loading = historyState(*client, token);
    SyncDeviceState state = co_await std::move(loading);
    auto reading = snapshot(true, false);
    const LibraryData library = co_await std::move(reading);
    const HistorySelectionReview::Builder builder { client->identity(), client->accountID(), state.consentID };
    const HistoryVisibility visibility = visibilityOf(store());
    // The recent ids are gathered while the closure is built, so the transaction itself needs no
    // library.
    auto page = [builder, rows = std::move(rows), offset, state = std::move(state), visibility, recentIDs = historyIDs(library)](
                    SQLite::Database& db) {
        const ArchiveSync::IsVisible keep = [&](const CaptureResult& c) { return visibility.isCaptureVisible(c); };
        // The filter is called back with the rows to be shown and refers to locals of this
        // closure, so it must not be kept after the call.
        return HistorySelectionReview::archivePage(builder, rows, offset, [&](const std::vector<CaptureResult>& shown) {
            return ArchiveSync::eligibleCapturesPage(db, shown, recentIDs, keep, state);
        });
    };
    auto building = store().archive().storedSyncTransaction(false, std::move(page));
    std::optional<HistorySelectionReview> review = co_await std::move(building);
    // Without an archive file there are no rows to offer.
    if (!review)
        co_return HistorySelectionReview::archivePage(builder, {}, offset, [](const auto& none) { return none; });
    co_return std::move(*review);
}

} // namespace cantomelle
