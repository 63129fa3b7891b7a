/*
 * Takes history captures chosen on a review page into sync, from the recent library or from the
 * archive. Both methods hold the library busy and run a step inside the client store's
 * updateAcross, which stages the captures on a copy of the device state. The step then stamps the
 * library or archive against the state as it was, and last moves the staged copy in under the
 * lease's fence. Until that move the state is just read, so an earlier failure leaves it
 * unchanged.
 */
#include "sync/client/StoreSyncHandoff.h"

#include "runtime/Background.h"
#include "sync/client/SyncClient.h"
#include "syncrecords/SyncFailure.h"
#include "sync/links/ArchiveSync.h"
#include "sync/links/HistorySelection.h"
#include "sync/links/HistorySelectionInclude.h"

#include <utility>

namespace cantomelle {

namespace {

// The chosen captures of the page, checked against the state, and the state with them staged,
// made on a worker: the stamping is checked against the state as it was before, and a refused
// staging leaves the library alone.
struct Inclusion {
    std::vector<CaptureResult> chosen;
    SyncDeviceState staged;
};

// Reads state by reference across its suspension, so the caller has to keep it alive and unchanged
// until the result is there; both callers await it at once.
QCoro::Task<Inclusion> stageOnACopy(
    const SyncDeviceState& state, const SyncClient& client, const HistorySelectionReview& review, const sync::UuidSet& chosen)
{
    // Runs with a token of its own: the caller's cancellation is not looked at here.
    std::vector<CaptureResult> captures = client.lease()->fence()->run(CancelToken(), [&] {
        return HistorySync::checkedSelection(state, review, client.identity(), client.accountID(), chosen);
    });
    const SyncDeviceState* before = &state;
    auto staging = [before, captures = std::move(captures)]() mutable {
        // The state is copied here, inside the job, to keep that cost on the worker. The captures
        // are moved out, so the job can run once.
        Inclusion inclusion { std::move(captures), *before };
        inclusion.staged.stageHistorySelection(HistorySync::selectionValues(inclusion.chosen));
        return inclusion;
    };
    auto running = runInBackground(std::move(staging));
    co_return co_await std::move(running);
}

} // namespace

QCoro::Task<void> StoreSyncHandoff::includeRecentSelection(
    std::shared_ptr<SyncClient> client, HistorySelectionReview review, sync::UuidSet chosen, CancelToken token)
{
    if (review.source != HistorySelectionReview::Source::recent)
        fail(SyncFailure::invalidAction);
    auto holding = store().sync().holdBusy();
    const std::unique_ptr<LibraryBusyHold> hold = co_await std::move(holding);
    // Asked before the step is built, because chosen is moved into it below. One archived id is
    // enough to refuse the whole page.
    auto finding = store().archive().existingIDs(std::set<QUuid>(chosen.begin(), chosen.end()), token);
    const std::set<QUuid> archived = co_await std::move(finding);
    token.throwIfCancelled();
    // The page no longer matches the data: the archive offers those now.
    if (!archived.empty())
        fail(SyncFailure::inconsistentRevision);
    auto step = [this, client, token, review = std::move(review), chosen = std::move(chosen)](
                    SyncDeviceState& state) -> QCoro::Task<void> {
        auto staging = stageOnACopy(state, *client, review, chosen);
        Inclusion inclusion = co_await std::move(staging);
        const SyncDeviceState* before = &state;
        const HistoryVisibility visibility = visibilityOf(store());
        // The pointer still shows the unstaged state when the plan runs, because the state is
        // replaced after the store step has been awaited.
        Plan plan = [before, chosen = inclusion.chosen, visibility](LibraryData& library) {
            HistorySync::includeSelectedRecent(chosen, library, *before, [&](const CaptureResult& c) {
                return visibility.isCaptureVisible(c);
            });
        };
        auto stepping = storeStep(true, false, std::move(plan));
        if (co_await std::move(stepping))
            store().sync().raiseHistoryRevision();
        // Follows the library step whatever that returned. If the library step throws, this line
        // is not reached and the state does not list captures the library failed to take.
        client->lease()->fence()->run(token, [&] { state = std::move(inclusion.staged); });
    };
    auto updating = client->store()->updateAcross(client->lease()->fence(), token, std::move(step));
    co_await std::move(updating);
}

QCoro::Task<void> StoreSyncHandoff::includeArchiveSelection(
    std::shared_ptr<SyncClient> client, HistorySelectionReview review, sync::UuidSet chosen, CancelToken token)
{
    if (review.source != HistorySelectionReview::Source::archive)
        fail(SyncFailure::invalidAction);
    auto holding = store().sync().holdBusy();
    const std::unique_ptr<LibraryBusyHold> hold = co_await std::move(holding);
    auto step = [this, client, token, review = std::move(review), chosen = std::move(chosen)](
                    SyncDeviceState& state) -> QCoro::Task<void> {
        auto staging = stageOnACopy(state, *client, review, chosen);
        Inclusion inclusion = co_await std::move(staging);
        auto reading = snapshot(true, false);
        const LibraryData library = co_await std::move(reading);
        const SyncDeviceState* before = &state;
        auto stamp = [before, chosen = inclusion.chosen, visibility = visibilityOf(store()),
                         recentIDs = historyIDs(library)](SQLite::Database& db) {
            ArchiveSync::includeSelected(db, chosen, recentIDs, *before,
                [&](const CaptureResult& c) { return visibility.isCaptureVisible(c); });
            // The value is not read: the test below asks whether the optional is filled, so even
            // false would count as done.
            return true;
        };
        auto stamping = store().archive().storedSyncTransaction(true, std::move(stamp));
        // Archive captures cannot be chosen without an archive file.
        if (!co_await std::move(stamping))
            fail(SyncFailure::inconsistentRevision);
        store().sync().raiseHistoryRevision();
        client->lease()->fence()->run(token, [&] { state = std::move(inclusion.staged); });
    };
    auto updating = client->store()->updateAcross(client->lease()->fence(), token, std::move(step));
    co_await std::move(updating);
}

} // namespace cantomelle
