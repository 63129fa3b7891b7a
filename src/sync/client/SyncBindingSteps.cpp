/*
 * Computes this device's side of a synced record and carries adopted records into local data. Both
 * jobs branch on the record's kind: the writing style goes through the writing store, and library
 * items go through the library store. A review first obtains its store or snapshot, then hands a
 * worker a closure holding its own values. An adoption of a library item instead runs inside an
 * update of the client's state file, with the lease's fence checked again once the library write
 * has returned.
 */
#include "sync/client/SyncBindingSteps.h"

#include "runtime/Background.h"
#include "runtime/NotificationCenter.h"
#include "store/LibraryStore.h"
#include "store/LibraryStoreError.h"
#include "store/LibrarySyncStep.h"
#include "sync/client/StoreSyncHandoff.h"
#include "sync/client/SyncClient.h"
#include "sync/client/SyncHistoryDecisionBindings.h"
#include "sync/links/LibraryDecisions.h"
#include "sync/links/WritingSync.h"

#include <utility>

namespace cantomelle {

LibraryStore& SyncBindingContext::requireStore() const
{
    // A QPointer turns null when its object is destroyed, so this has to be asked at each use, not
    // once when the context is built.
    if (!store)
        throw LibraryStoreError(LibraryError::unavailable);
    return *store;
}

void SyncBindingContext::postWritingChanged() const
{
    // With the notification center gone the post is dropped silently; the writing change itself
    // does not depend on it.
    if (notifications)
        notifications->post(Notifications::writingPreferencesChanged);
}

QCoro::Task<LibraryData> librarySnapshot(QPointer<LibraryStore> store)
{
    if (!store || !store->hintsReadable())
        throw LibraryStoreError(LibraryError::unavailable);
    auto beginning = store->sync().beginStep(false, true);
    LibrarySyncStep step = co_await std::move(beginning);
    // The write turn ends with the step: the snapshot is a value of its own.
    co_return std::move(step.library());
}

QCoro::Task<SyncLocalReview> writingLocalReview(WritingStoreLoader loader, WritingReview review, CancelToken token)
{
    // The init capture calls requireWritingStore here, before the worker starts, so a failure to
    // get the store ends the call without any background work.
    auto work = [writing = requireWritingStore(loader), review = std::move(review), token] {
        return WritingSync::withLock(
            writing, false, [&](WritingPreferenceState& local) { return review(local); }, token)
            .value;
    };
    auto reviewing = runInBackground(std::move(work));
    co_return co_await std::move(reviewing);
}

QCoro::Task<SyncLocalReview> libraryRecordReview(
    SyncBindingContext context, SyncDeviceState state, SyncRecord record, QUuid accountID, CancelToken token)
{
    // This branch comes before the snapshot, so reviewing the writing style works even when the
    // library store is gone or its hints are unreadable.
    if (record.kind == SyncValue::Kind::writingPreferences) {
        WritingReview review = [state = std::move(state), record = std::move(record)](
                                   const WritingPreferenceState& local) { return WritingSync::recordReview(local, state, record); };
        auto reviewing = writingLocalReview(context.loader, std::move(review), token);
        co_return co_await std::move(reviewing);
    }
    auto reading = librarySnapshot(context.store);
    LibraryData library = co_await std::move(reading);
    // The snapshot is moved into the closure, so the worker reads its own value and later edits to
    // the store cannot reach it.
    auto work = [library = std::move(library), record = std::move(record), accountID] {
        return LibrarySync::localReview(library, record, accountID);
    };
    auto reviewing = runInBackground(std::move(work));
    co_return co_await std::move(reviewing);
}

QCoro::Task<LibraryConflictSide> libraryConflictSide(
    SyncBindingContext context, SyncDeviceState state, SyncRecord record, QUuid accountID, CancelToken token)
{
    if (record.kind == SyncValue::Kind::writingPreferences) {
        auto reviewing = libraryRecordReview(context, std::move(state), std::move(record), accountID, token);
        SyncLocalReview local = co_await std::move(reviewing);
        // A writing style is not an item that can be typed again, hence the fixed false.
        co_return LibraryConflictSide { std::move(local), false };
    }
    auto reading = librarySnapshot(context.store);
    LibraryData library = co_await std::move(reading);
    // Both answers come from the same snapshot, so `retyped` cannot disagree with the side shown
    // beside it.
    auto work = [library = std::move(library), record = std::move(record), accountID] {
        return LibraryConflictSide { LibrarySync::conflictLocalReview(library, record, accountID),
            LibrarySync::retypedHolder(library, record, accountID).has_value() };
    };
    auto reviewing = runInBackground(std::move(work));
    co_return co_await std::move(reviewing);
}

namespace {

// The library write and the adoption's completion in one state-file turn: the state is
// written only after the library's step returned.
QCoro::Task<void> applyAdoptedLibraryRecord(
    QPointer<LibraryStore> store, std::shared_ptr<SyncClient> client, SyncRemoteAdoption adoption, CancelToken token)
{
    // This lambda is a coroutine and its captures live in the closure object, so the closure has
    // to outlive the task it returns.
    auto step = [store, client, adoption, token](SyncDeviceState& state) -> QCoro::Task<void> {
        StoreSyncHandoff handoff(store);
        auto applying = handoff.applyLibraryAdoption(state, adoption);
        co_await std::move(applying);
        // The lease may have ended while the library write was awaited, so the fence is passed
        // again before completion. If it refuses, the adoption stays recorded and recoverAdoptions
        // can replay it.
        client->lease()->fence()->run(token, [&] {
            // The local write is empty because the handoff has already done it; the call is here
            // for its checks and for completing the adoption.
            client->recordLocalChange(state, adoption, [](const SyncDeviceState&, const SyncRemoteAdoption&) { });
        });
    };
    auto updating = client->store()->updateAcross(client->lease()->fence(), token, std::move(step));
    co_await std::move(updating);
}

} // namespace

QCoro::Task<void> applyAdoptedRecord(
    SyncBindingContext context, std::shared_ptr<SyncClient> client, SyncRemoteAdoption adoption, CancelToken token)
{
    switch (adoption.kind) {
    case SyncValue::Kind::writingPreferences: {
        auto writing = applyAdoptedWriting(client, context.loader, adoption, context.notifications, token);
        co_await std::move(writing);
        co_return;
    }
    case SyncValue::Kind::dictation: {
        // A context that serves dictations must have `history` set.
        const auto apply = context.history->applyAdoption;
        auto applying = apply(client, adoption, token);
        co_await std::move(applying);
        co_return;
    }
    default:
        break;
    }
    // Called only for its throw: a store that is gone is refused before the state-file update
    // begins.
    context.requireStore();
    auto applying = applyAdoptedLibraryRecord(context.store, client, adoption, token);
    co_await std::move(applying);
}

} // namespace cantomelle
