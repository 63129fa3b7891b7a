/*
 * Builds the steps that bring a privacy deletion into this device's own data: applying it,
 * reviewing the local side, and settling that review by the user's choice. Dictation records are
 * handed to the history bindings; the other kinds are dealt with here. For those, the local copy
 * is changed inside an update of the client's store, and the deletion is marked as done only
 * afterwards. Checks and state changes run under the session fence of the client's lease.
 */
#include "sync/client/SyncPrivacyBindings.h"

#include "runtime/Background.h"
#include "store/PrivacyMarker.h"
#include "sync/client/StoreSyncHandoff.h"
#include "sync/client/SyncClient.h"
#include "sync/client/SyncHistoryDecisionBindings.h"
#include "sync/links/PrivacyMarkerFromDeletion.h"
#include "syncrecords/SyncFailure.h"
#include "sync/links/LibraryDecisions.h"
#include "sync/links/WritingSync.h"

#include <utility>

namespace cantomelle {

namespace {

// Carries a confirmed deletion of a library-scope record into this device's copy, inside the
// caller's state update, which stays untouched until this returned.
QCoro::Task<void> applyDeletionLocally(SyncBindingContext context, const SyncDeviceState& state,
    SyncPrivacyDeletion deletion, std::optional<SyncPrivacyLocalResolution> resolution, bool acceptNotFound)
{
    // Writing preferences have a store of their own, so only the other kinds need the library
    // store to be present. Dictation does not get here, as the callers branch off before.
    if (deletion.kind != SyncValue::Kind::writingPreferences) {
        context.requireStore();
        StoreSyncHandoff handoff(context.store);
        auto adopting = handoff.adoptRemoteLibraryChanges(state, std::move(deletion), std::move(resolution));
        co_await std::move(adopting);
        co_return;
    }
    WritingPreferenceStore writing = requireWritingStore(context.loader);
    // Worked out before the background work begins, so an error here leaves the local preferences
    // untouched.
    const PrivacyMarker marker = privacyMarkerFromDeletion(deletion, state, acceptNotFound);
    // A plain pointer is enough because this coroutine waits for the work to end, and the caller's
    // state outlives that wait.
    const SyncDeviceState* device = &state;
    auto work = [writing = std::move(writing), device, deletion = std::move(deletion),
                    resolution = std::move(resolution), marker] {
        WritingSync::withLock(writing, false, [&](WritingPreferenceState& local) {
            WritingSync::applyPrivacyDeletion(local, resolution, *device, deletion, marker);
        });
    };
    auto applying = runInBackground(std::move(work));
    co_await std::move(applying);
}

QCoro::Task<void> applyPrivacy(
    SyncBindingContext context, std::shared_ptr<SyncClient> client, SyncPrivacyDeletion deletion, CancelToken token)
{
    if (deletion.kind == SyncValue::Kind::dictation) {
        // The copy stays in this frame until the wait is over, so the function object outlives the
        // task it returned.
        const auto apply = context.history->applyPrivacy;
        auto applying = apply(client, std::move(deletion), token);
        co_await std::move(applying);
        co_return;
    }
    // The order matters: the deletion is checked, then carried into the local copy, then marked
    // complete. If the local change throws, completePrivacyDeletion is not reached and the
    // deletion is not recorded as done.
    auto step = [context, client, deletion, token](SyncDeviceState& state) -> QCoro::Task<void> {
        // Called for its checks only; the marker itself is made again in applyDeletionLocally
        // where it is needed.
        client->lease()->fence()->run(token, [&] { privacyMarkerFromDeletion(deletion, state, false); });
        auto applying = applyDeletionLocally(context, state, deletion, std::nullopt, false);
        co_await std::move(applying);
        client->lease()->fence()->run(token, [&] { state.completePrivacyDeletion(deletion); });
    };
    auto updating = client->store()->updateAcross(client->lease()->fence(), token, std::move(step));
    co_await std::move(updating);
    // Posted after the update has ended, so a failed update, which throws past this line,
    // announces nothing.
    if (deletion.kind == SyncValue::Kind::writingPreferences)
        context.postWritingChanged();
}

// This device's side of the deleted record, computed off the main thread.
QCoro::Task<SyncLocalReview> deletedRecordReview(
    SyncBindingContext context, SyncDeviceState state, SyncPrivacyDeletion deletion, QUuid accountID, CancelToken token)
{
    if (deletion.kind == SyncValue::Kind::writingPreferences) {
        WritingReview review = [state = std::move(state), deletion = std::move(deletion)](
                                   const WritingPreferenceState& local) { return WritingSync::privacyReview(local, state, deletion); };
        auto reviewing = writingLocalReview(context.loader, std::move(review), token);
        co_return co_await std::move(reviewing);
    }
    const auto found = state.replica.records.find(deletion.recordID);
    // The kind is compared as well as the ID, so a record of another kind under the same ID is
    // treated as missing.
    if (found == state.replica.records.end() || found->second.kind != deletion.kind)
        fail(SyncFailure::missing);
    auto reviewing = libraryRecordReview(context, state, found->second, accountID, token);
    co_return co_await std::move(reviewing);
}

QCoro::Task<SyncPrivacyLocalReview> reviewPrivacyLocal(
    SyncBindingContext context, std::shared_ptr<SyncClient> client, SyncPrivacyDeletion deletion, CancelToken token)
{
    if (deletion.kind == SyncValue::Kind::dictation) {
        const auto review = context.history->reviewPrivacyLocal;
        auto reviewing = review(client, std::move(deletion), token);
        co_return co_await std::move(reviewing);
    }
    // The local side is computed from this first read, outside the store's read below, because it
    // has to be awaited. The review is then built against the state current at that later moment.
    auto reading = client->readState(token);
    SyncDeviceState state = co_await std::move(reading);
    auto local = deletedRecordReview(context, std::move(state), deletion, client->accountID(), token);
    const SyncLocalReview side = co_await std::move(local);
    const std::shared_ptr<SyncSessionFence> fence = client->lease()->fence();
    // Capturing by reference holds because the read is awaited before this frame ends.
    auto building = client->store()->read([&](const SyncDeviceState& current) {
        return fence->run(token, [&] { return client->privacyLocalReview(current, deletion, side); });
    });
    co_return co_await std::move(building);
}

// The review still holds: the same consent, the same record, the deletion still done.
void requireCurrentPrivacyReview(const SyncDeviceState& state, const SyncPrivacyLocalReview& review)
{
    // A consent that changed after the review was made voids it, even if the record is the same.
    if (review.consentID != state.consentID)
        fail(SyncFailure::inconsistentRevision);
    const auto found = state.replica.records.find(review.deletion.recordID);
    // Compares the whole record and not just its ID, so any difference from what the user saw
    // refuses the decision.
    if (found == state.replica.records.end() || !(found->second == review.record))
        fail(SyncFailure::inconsistentRevision);
    // The result is dropped; the call stands for its checks. Unlike in applyPrivacy, the last
    // argument is true here, which goes with the notFound case in completeDeletion.
    privacyMarkerFromDeletion(review.deletion, state, true);
}

// Only a receipt with the status notFound takes the first branch; a deletion without a receipt
// goes the same way as one with another status.
void completeDeletion(SyncDeviceState& state, const SyncPrivacyDeletion& deletion)
{
    if (deletion.receipt && deletion.receipt->status == SyncPrivacyReceipt::Status::notFound)
        state.applyPrivacyReceiptLocally(deletion);
    else
        state.completePrivacyDeletion(deletion);
}

QCoro::Task<void> resolvePrivacyLocal(SyncBindingContext context, std::shared_ptr<SyncClient> client,
    SyncPrivacyLocalReview review, SyncPrivacyLocalChoice choice, CancelToken token)
{
    if (review.deletion.kind == SyncValue::Kind::dictation) {
        const auto resolve = context.history->resolvePrivacyLocal;
        auto resolving = resolve(client, std::move(review), choice, token);
        co_await std::move(resolving);
        co_return;
    }
    // Both IDs must match: the same account under a client with a new identity is refused as well.
    if (review.clientID != client->identity() || review.accountID != client->accountID())
        fail(SyncFailure::wrongAccount);
    // Keeping the local copy makes sense only if the review found one; this is refused before the
    // store is touched.
    if (choice == SyncPrivacyLocalChoice::keepOnDevice && !review.local.value)
        fail(SyncFailure::missing);
    // Read before the review is moved into the step, as it is needed again after the update.
    const SyncValue::Kind kind = review.deletion.kind;
    auto step = [context, client, review = std::move(review), choice, token](
                    SyncDeviceState& state) -> QCoro::Task<void> {
        // The review is checked inside the update, against the very state about to be changed,
        // since the user may have taken long to choose. A stale review fails here, before the
        // local copy is touched.
        client->lease()->fence()->run(token, [&] { requireCurrentPrivacyReview(state, review); });
        // Passes on the local side as reviewed together with the choice, where applyPrivacy passes
        // no resolution.
        auto applying = applyDeletionLocally(
            context, state, review.deletion, SyncPrivacyLocalResolution { review.local, choice }, true);
        co_await std::move(applying);
        client->lease()->fence()->run(token, [&] { completeDeletion(state, review.deletion); });
    };
    auto updating = client->store()->updateAcross(client->lease()->fence(), token, std::move(step));
    co_await std::move(updating);
    if (kind == SyncValue::Kind::writingPreferences)
        context.postWritingChanged();
}

} // namespace

// Each closure keeps its own copy of the context and hands a further copy to the coroutine, so a
// running step does not depend on the bindings staying alive.
SyncPrivacyBindings makeSyncPrivacyBindings(SyncBindingContext context)
{
    return SyncPrivacyBindings {
        .applyPrivacy = [context](std::shared_ptr<SyncClient> client, SyncPrivacyDeletion deletion,
                            CancelToken token) { return applyPrivacy(context, std::move(client), std::move(deletion), token); },
        .reviewPrivacyLocal =
            [context](std::shared_ptr<SyncClient> client, SyncPrivacyDeletion deletion, CancelToken token) {
                return reviewPrivacyLocal(context, std::move(client), std::move(deletion), token);
            },
        .resolvePrivacyLocal =
            [context](std::shared_ptr<SyncClient> client, SyncPrivacyLocalReview review, SyncPrivacyLocalChoice choice,
                CancelToken token) {
                return resolvePrivacyLocal(context, std::move(client), std::move(review), choice, token);
            },
    };
}

} // namespace cantomelle
