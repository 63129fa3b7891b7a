/*
 * Connects the local history to a sync client through closures that stage local changes, reconcile
 * records and read a page of the recent selection. A closure holds its own copy of the binding
 * context and starts a coroutine, which checks the store, builds a StoreSyncHandoff in its frame
 * and awaits the handoff's work. Results and exceptions reach the caller through the returned
 * task.
 */
#include "sync/client/SyncHistoryBindings.h"

#include "sync/client/StoreSyncHandoff.h"

#include <utility>

namespace cantomelle {

namespace {

// Removals, then edits, then new dictations, each its own update: a failure ends the staging
// and what the earlier updates wrote stays staged.
QCoro::Task<int> stageHistory(SyncBindingContext context, std::shared_ptr<SyncClient> client, CancelToken token)
{
    context.requireStore();
    StoreSyncHandoff handoff(context.store);
    auto removing = handoff.stageHistoryRemovals(client, token);
    int count = co_await std::move(removing);
    auto editing = handoff.stageHistoryEdits(client, token);
    // The counts of the three updates add up, so 2 removals, 1 edit and 3 new dictations return 6.
    // An exception in a later update leaves the caller without a total.
    count += co_await std::move(editing);
    // This is the last use of the client, so it is moved; the two stagings before it had to take
    // copies.
    auto adding = handoff.stageNewDictations(std::move(client), token);
    count += co_await std::move(adding);
    co_return count;
}

QCoro::Task<LibrarySyncOutcome> applyHistory(
    SyncBindingContext context, std::shared_ptr<SyncClient> client, CancelToken token)
{
    context.requireStore();
    StoreSyncHandoff handoff(context.store);
    auto reconciling = handoff.reconcileHistory(std::move(client), token);
    co_return co_await std::move(reconciling);
}

QCoro::Task<HistorySelectionReview> reviewHistory(
    SyncBindingContext context, std::shared_ptr<SyncClient> client, qint64 offset, CancelToken token)
{
    context.requireStore();
    StoreSyncHandoff handoff(context.store);
    auto reviewing = handoff.reviewRecentSelection(offset, std::move(client), token);
    co_return co_await std::move(reviewing);
}

} // namespace

SyncHistoryBindings makeSyncHistoryBindings(SyncBindingContext context)
{
    return SyncHistoryBindings {
        .stageHistory = [context](std::shared_ptr<SyncClient> client,
                            CancelToken token) { return stageHistory(context, std::move(client), token); },
        .applyHistory = [context](std::shared_ptr<SyncClient> client,
                            CancelToken token) { return applyHistory(context, std::move(client), token); },
        .reviewHistory = [context](std::shared_ptr<SyncClient> client, qint64 offset,
                             CancelToken token) { return reviewHistory(context, std::move(client), offset, token); },
    };
}

} // namespace cantomelle
