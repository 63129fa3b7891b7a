/*
 * Stages and applies the library's records, brings the writing preferences in line with them, and
 * settles conflicts. Conflicts on dictations are forwarded to the history closures in the context;
 * for other kinds, this device's side is computed by libraryConflictSide and judged against the
 * device state. A review is made first and handed back to useLocal or useCloud, which compute that
 * side again instead of relying on the earlier one. Taking the cloud copy has two stages, an
 * adoption made in the device state and then its application to the local data, and recovery uses
 * the same application step.
 */
#include "sync/client/SyncLibraryBindings.h"

#include "sync/client/StoreSyncHandoff.h"
#include "sync/client/SyncAdoptionRecovery.h"
#include "sync/client/SyncClient.h"
#include "sync/client/SyncHistoryDecisionBindings.h"
#include "syncrecords/SyncFailure.h"
#include "sync/links/WritingSync.h"

#include <utility>

namespace cantomelle {

namespace {

QCoro::Task<LibrarySyncOutcome> stageLibrary(
    SyncBindingContext context, std::shared_ptr<SyncClient> client, CancelToken token)
{
    StoreSyncHandoff handoff(context.store);
    context.requireStore();
    // The loader's result is passed on as an optional, so staging also goes ahead when there are
    // no writing preferences to load.
    auto staging = handoff.stageLibrary(client, context.loader(), token);
    const SyncStaging::LibraryStaging staged = co_await std::move(staging);
    // Just the outcome goes back; the number of candidates left out because their value may not be
    // synced ends here.
    co_return staged.outcome;
}

// The writing style brought in line with the replica's writing record, under the writing
// lock on the worker that holds the state file's. The device state is only read.
QCoro::Task<LibrarySyncOutcome> reconcileWriting(
    WritingPreferenceStore writing, std::shared_ptr<SyncClient> client, CancelToken token)
{
    // The callback runs on a worker yet captures by reference. That holds because both objects are
    // parameters in this coroutine's frame, which stays in place until the read has been awaited.
    auto reconciling = client->store()->readOnWorker(client->lease()->fence(), token,
        [&writing, &token](const SyncDeviceState& state) {
            return WritingSync::withLock(
                writing, false, [&](WritingPreferenceState& local) { return WritingSync::reconcile(local, state); },
                token)
                .value;
        });
    co_return co_await std::move(reconciling);
}

QCoro::Task<LibrarySyncOutcome> applyLibrary(
    SyncBindingContext context, std::shared_ptr<SyncClient> client, CancelToken token)
{
    StoreSyncHandoff handoff(context.store);
    context.requireStore();
    auto applying = handoff.applyLibraryRecords(client, token);
    LibrarySyncOutcome outcome = co_await std::move(applying);
    std::optional<WritingPreferenceStore> writing = context.loader();
    if (!writing) {
        // The pass may have changed the style the Style page shows, so it reloads either way.
        context.postWritingChanged();
        co_return outcome;
    }
    // Runs after the library records have been applied, as a second pass under its own lock, and
    // adds to the outcome already gathered.
    auto reconciling = reconcileWriting(std::move(*writing), client, token);
    const LibrarySyncOutcome followed = co_await std::move(reconciling);
    // Both passes report as one: 3 changes in the library and 1 in the writing preferences give 4,
    // and the conflicts of the second join those of the first.
    outcome.changed += followed.changed;
    outcome.conflicts.insert(followed.conflicts.begin(), followed.conflicts.end());
    context.postWritingChanged();
    co_return outcome;
}

QCoro::Task<SyncConflictReview> reviewConflict(
    SyncBindingContext context, std::shared_ptr<SyncClient> client, QUuid recordID, CancelToken token)
{
    auto reading = client->readState(token);
    // A local copy of the state, so the lookup below stays valid while other updates go on.
    const SyncDeviceState state = co_await std::move(reading);
    const auto found = state.replica.records.find(recordID);
    // An unknown id has to end here, because the iterator is dereferenced next.
    if (found == state.replica.records.end())
        fail(SyncFailure::missing);
    const SyncRecord record = found->second;
    if (record.kind == SyncValue::Kind::dictation) {
        // History has its own review step, since a dictation's local side comes from the store's
        // history and not from libraryConflictSide.
        const auto review = context.history->review;
        auto reviewing = review(client, recordID, token);
        co_return co_await std::move(reviewing);
    }
    // This device's side first, off the main thread; the review then records the state as it
    // stands, and every decision on it computes this side again.
    auto local = libraryConflictSide(context, state, record, client->accountID(), token);
    const LibraryConflictSide side = co_await std::move(local);
    const std::shared_ptr<SyncSessionFence> fence = client->lease()->fence();
    // This is a second read, so `current` may be newer than the `state` used for the local side.
    // Running the fence inside it keeps a review from being built for a session that has ended.
    auto building = client->store()->read([&](const SyncDeviceState& current) {
        return fence->run(token, [&] { return client->conflictReview(current, recordID, side.local); });
    });
    co_return co_await std::move(building);
}

QCoro::Task<void> useLocal(
    SyncBindingContext context, std::shared_ptr<SyncClient> client, SyncConflictReview review, CancelToken token)
{
    // The kind is taken from the review, which lets dictations branch off before any state is
    // read.
    if (review.record.kind == SyncValue::Kind::dictation) {
        const auto keep = context.history->useLocal;
        auto keeping = keep(client, std::move(review), token);
        co_await std::move(keeping);
        co_return;
    }
    auto reading = client->readState(token);
    // Read afresh, because the state may have changed while the user was deciding. The client then
    // gets the review together with a side computed from this newer state.
    const SyncDeviceState state = co_await std::move(reading);
    auto local = libraryConflictSide(context, state, review.record, client->accountID(), token);
    // Not const, because its local part is moved out below. The condition reads `retyped` first
    // and one branch alone is evaluated, so review and side are moved once.
    LibraryConflictSide side = co_await std::move(local);
    // An item typed again stands for this device's copy: the removal it replaced is kept.
    auto resolving = side.retyped ? client->resolveConflictKeepRemoval(std::move(review), std::move(side.local), token)
                                  : client->resolveConflictUseLocal(std::move(review), std::move(side.local), token);
    co_await std::move(resolving);
}

QCoro::Task<void> useCloud(
    SyncBindingContext context, std::shared_ptr<SyncClient> client, SyncConflictReview review, CancelToken token)
{
    if (review.record.kind == SyncValue::Kind::dictation) {
        const auto adopt = context.history->useCloud;
        auto adopting = adopt(client, std::move(review), token);
        co_await std::move(adopting);
        co_return;
    }
    // Filled by the step below and empty until then. If the update throws, control leaves this
    // function before the value is used.
    std::optional<SyncRemoteAdoption> adoption;
    {
        // This device's side is computed again inside the state's turn, so the adoption is
        // refused when it moved on since the review.
        auto step = [context, client, &review, &adoption, token](SyncDeviceState& state) -> QCoro::Task<void> {
            // Awaiting is possible here because updateAcross accepts a step that is itself a
            // coroutine, so the side and the adoption are worked out against the same `state`.
            auto local = libraryConflictSide(context, state, review.record, client->accountID(), token);
            const LibraryConflictSide side = co_await std::move(local);
            // The fence is run after the wait, directly around the change, so a session that ended
            // while the side was being computed makes no adoption.
            adoption = client->lease()->fence()->run(
                token, [&] { return client->adoptConflictCloud(state, review, side.local); });
        };
        // The step refers to `review` and `adoption` in this frame, so the update must be awaited
        // before the function goes on.
        auto updating = client->store()->updateAcross(client->lease()->fence(), token, std::move(step));
        co_await std::move(updating);
    }
    // Comes after the update has finished: the device state already knows of the adoption when the
    // local data changes. If this fails, the adoption has still been made, and recovery can apply
    // it later.
    auto applying = applyAdoptedRecord(context, client, std::move(*adoption), token);
    co_await std::move(applying);
}

QCoro::Task<LibrarySyncOutcome> recover(
    SyncBindingContext context, std::shared_ptr<SyncClient> client, SyncScope scope, CancelToken token)
{
    // The steps own copies of the context, client and token, so they do not rely on this frame.
    // `readState` can be called repeatedly and gives the state as it is at that call.
    SyncAdoptionRecoverySteps steps {
        .readState = [client, token] { return client->readState(token); },
        .apply = [context, client, token](
                     SyncRemoteAdoption adoption) { return applyAdoptedRecord(context, client, std::move(adoption), token); },
    };
    // The scope limits which adoptions are taken up; finding them and the order of work are left
    // to recoverAdoptions.
    auto recovering = recoverAdoptions(scope, std::move(steps), token);
    co_return co_await std::move(recovering);
}

} // namespace

SyncLibraryBindings makeSyncLibraryBindings(SyncBindingContext context)
{
    // Each closure copies the context and passes it by value to its coroutine, so a started task
    // keeps what it needs even if these bindings are discarded.
    return SyncLibraryBindings {
        .stageLibrary = [context](std::shared_ptr<SyncClient> client,
                            CancelToken token) { return stageLibrary(context, std::move(client), token); },
        .applyLibrary = [context](std::shared_ptr<SyncClient> client,
                            CancelToken token) { return applyLibrary(context, std::move(client), token); },
        .decisions = SyncDecisions {
            .review = [context](std::shared_ptr<SyncClient> client, QUuid recordID,
                          CancelToken token) { return reviewConflict(context, std::move(client), recordID, token); },
            .useLocal = [context](std::shared_ptr<SyncClient> client, SyncConflictReview review,
                            CancelToken token) { return useLocal(context, std::move(client), std::move(review), token); },
            .useCloud = [context](std::shared_ptr<SyncClient> client, SyncConflictReview review,
                            CancelToken token) { return useCloud(context, std::move(client), std::move(review), token); },
            .recover = [context](std::shared_ptr<SyncClient> client, SyncScope scope,
                           CancelToken token) { return recover(context, std::move(client), scope, token); },
        },
    };
}

} // namespace cantomelle
