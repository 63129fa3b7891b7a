/*
 * Carries conflict decisions, adoptions, privacy deletions and archive or recent selections for
 * synced dictations to the library store. A closure holds a QPointer to the store and passes it by
 * value to a coroutine, which checks it, builds a handoff for that one step and awaits a single
 * handoff method. Reviews come first: the value a review step returns is handed back to the step
 * that resolves or includes it. The closures keep no state between calls besides the pointer, so a
 * review has to travel through the caller.
 */
#include "sync/client/SyncHistoryDecisionBindings.h"

#include "store/LibraryStore.h"
#include "store/LibraryStoreError.h"
#include "sync/client/StoreSyncHandoff.h"
#include "sync/client/SyncClient.h"

#include <utility>

namespace cantomelle {

namespace {

// Each step runs the store's whole side itself (busy bracket, the replica's dictation, the
// archive's answer, the fenced update); the bindings only forward.
StoreSyncHandoff handoffOver(const QPointer<LibraryStore>& store)
{
    // A QPointer turns null when its object is destroyed, so a closure that outlives the store
    // ends here with an error the caller can handle. The test runs anew for each step, not once
    // when the closures are built. Because the coroutine bodies make this call, the exception is
    // kept in the task and surfaces where the caller awaits it.
    if (!store)
        throw LibraryStoreError(LibraryError::unavailable);
    return StoreSyncHandoff(store);
}

QCoro::Task<SyncConflictReview> review(
    QPointer<LibraryStore> store, std::shared_ptr<SyncClient> client, QUuid recordID, CancelToken token)
{
    // The handoff is a local of the coroutine, so it stays alive across the suspension until the
    // awaited step has finished.
    StoreSyncHandoff handoff = handoffOver(store);
    auto reviewing = handoff.historyConflictReview(std::move(client), recordID, token);
    co_return co_await std::move(reviewing);
}

QCoro::Task<void> useLocal(
    QPointer<LibraryStore> store, std::shared_ptr<SyncClient> client, SyncConflictReview review, CancelToken token)
{
    StoreSyncHandoff handoff = handoffOver(store);
    // Client and review are the coroutine's own by-value parameters, so moving them on leaves the
    // caller's objects alone.
    auto keeping = handoff.resolveHistoryConflictUseLocal(std::move(client), std::move(review), token);
    co_await std::move(keeping);
}

QCoro::Task<void> useCloud(
    QPointer<LibraryStore> store, std::shared_ptr<SyncClient> client, SyncConflictReview review, CancelToken token)
{
    StoreSyncHandoff handoff = handoffOver(store);
    // Takes the same argument types as the step that keeps the local copy, so the compiler would
    // not notice if the two were swapped.
    auto adopting = handoff.adoptHistoryConflictCloud(std::move(client), std::move(review), token);
    co_await std::move(adopting);
}

QCoro::Task<void> applyAdoption(
    QPointer<LibraryStore> store, std::shared_ptr<SyncClient> client, SyncRemoteAdoption adoption, CancelToken token)
{
    StoreSyncHandoff handoff = handoffOver(store);
    // Starts from an adoption that already exists, whereas useCloud starts from the review and has
    // the adoption made as part of its step.
    auto applying = handoff.adoptHistoryRecordFenced(std::move(client), std::move(adoption), token);
    co_await std::move(applying);
}

QCoro::Task<void> applyPrivacy(
    QPointer<LibraryStore> store, std::shared_ptr<SyncClient> client, SyncPrivacyDeletion deletion, CancelToken token)
{
    StoreSyncHandoff handoff = handoffOver(store);
    auto applying = handoff.applyHistoryPrivacyDeletion(std::move(client), std::move(deletion), token);
    co_await std::move(applying);
}

QCoro::Task<SyncPrivacyLocalReview> reviewPrivacyLocal(
    QPointer<LibraryStore> store, std::shared_ptr<SyncClient> client, SyncPrivacyDeletion deletion, CancelToken token)
{
    StoreSyncHandoff handoff = handoffOver(store);
    // The review returned here is what resolvePrivacyLocal expects back, together with the choice
    // made on it.
    auto reviewing = handoff.reviewHistoryPrivacyLocal(std::move(client), std::move(deletion), token);
    co_return co_await std::move(reviewing);
}

QCoro::Task<void> resolvePrivacyLocal(QPointer<LibraryStore> store, std::shared_ptr<SyncClient> client,
    SyncPrivacyLocalReview review, SyncPrivacyLocalChoice choice, CancelToken token)
{
    StoreSyncHandoff handoff = handoffOver(store);
    auto resolving = handoff.resolveHistoryPrivacyLocal(std::move(client), std::move(review), choice, token);
    co_await std::move(resolving);
}

QCoro::Task<HistorySelectionReview> reviewArchive(
    QPointer<LibraryStore> store, std::shared_ptr<SyncClient> client, qint64 offset, CancelToken token)
{
    StoreSyncHandoff handoff = handoffOver(store);
    // The offset is forwarded as given, with no range check at this level. The page that comes
    // back is the one to pass to includeArchive.
    auto reviewing = handoff.reviewArchiveSelection(offset, std::move(client), token);
    co_return co_await std::move(reviewing);
}

QCoro::Task<void> includeArchive(QPointer<LibraryStore> store, std::shared_ptr<SyncClient> client,
    HistorySelectionReview review, sync::UuidSet chosen, CancelToken token)
{
    StoreSyncHandoff handoff = handoffOver(store);
    // The whole page goes along with the chosen ids: for a page of three dictations with two
    // picked, the handoff gets the review of three and a set of two.
    auto including = handoff.includeArchiveSelection(std::move(client), std::move(review), std::move(chosen), token);
    co_await std::move(including);
}

QCoro::Task<void> includeHistory(QPointer<LibraryStore> store, std::shared_ptr<SyncClient> client,
    HistorySelectionReview review, sync::UuidSet chosen, CancelToken token)
{
    StoreSyncHandoff handoff = handoffOver(store);
    // Recent and archive pages share one type, so nothing but the caller's choice of closure keeps
    // a recent page from going to the archive's include.
    auto including = handoff.includeRecentSelection(std::move(client), std::move(review), std::move(chosen), token);
    co_await std::move(including);
}

// The token has no name because refreshKeptCopy takes none; the parameter remains so that the
// closure fits the common step signature. The client serves just to name the account whose copy is
// looked up.
QCoro::Task<std::optional<KeptCopy>> currentKeptCopy(
    QPointer<LibraryStore> store, std::shared_ptr<SyncClient> client, KeptCopy copy, CancelToken)
{
    StoreSyncHandoff handoff = handoffOver(store);
    auto refreshing = handoff.refreshKeptCopy(std::move(copy), client->accountID());
    co_return co_await std::move(refreshing);
}

} // namespace

// A null store is accepted here: the closures are still built, and a call to one of them is then
// refused as unavailable.
SyncHistoryDecisionBindings makeSyncHistoryDecisionBindings(QPointer<LibraryStore> store)
{
    using Client = std::shared_ptr<SyncClient>;
    // The lambdas are plain functions that call a coroutine, and the coroutine copies its
    // parameters into its own frame. A running task therefore does not depend on the closure that
    // started it.
    return SyncHistoryDecisionBindings {
        .review = [store](Client client, QUuid id, CancelToken token) { return review(store, std::move(client), id, token); },
        .useLocal = [store](Client client, SyncConflictReview r,
                        CancelToken token) { return useLocal(store, std::move(client), std::move(r), token); },
        .useCloud = [store](Client client, SyncConflictReview r,
                        CancelToken token) { return useCloud(store, std::move(client), std::move(r), token); },
        .applyAdoption = [store](Client client, SyncRemoteAdoption a,
                             CancelToken token) { return applyAdoption(store, std::move(client), std::move(a), token); },
        .applyPrivacy = [store](Client client, SyncPrivacyDeletion d,
                            CancelToken token) { return applyPrivacy(store, std::move(client), std::move(d), token); },
        .reviewPrivacyLocal =
            [store](Client client, SyncPrivacyDeletion d, CancelToken token) {
                return reviewPrivacyLocal(store, std::move(client), std::move(d), token);
            },
        .resolvePrivacyLocal =
            [store](Client client, SyncPrivacyLocalReview r, SyncPrivacyLocalChoice choice, CancelToken token) {
                return resolvePrivacyLocal(store, std::move(client), std::move(r), choice, token);
            },
        .reviewArchive = [store](Client client, qint64 offset,
                             CancelToken token) { return reviewArchive(store, std::move(client), offset, token); },
        .includeArchive =
            [store](Client client, HistorySelectionReview r, sync::UuidSet chosen, CancelToken token) {
                return includeArchive(store, std::move(client), std::move(r), std::move(chosen), token);
            },
        .includeHistory =
            [store](Client client, HistorySelectionReview r, sync::UuidSet chosen, CancelToken token) {
                return includeHistory(store, std::move(client), std::move(r), std::move(chosen), token);
            },
        .currentKeptCopy = [store](Client client, KeptCopy copy,
                               CancelToken token) { return currentKeptCopy(store, std::move(client), std::move(copy), token); },
    };
}

} // namespace cantomelle
