/*
 * Builds the closures that move a writing-style choice between the sync device state and this
 * device's writing store. The review and held-choice closures only read: they load the writing
 * state first, then run inside the session fence. The choosing and pausing closures record an
 * adoption in one device-state update and write the adopted style in a second one. The
 * writing-change notification follows that second step even when it fails, and the failure is
 * rethrown afterwards.
 */
#include "sync/client/SyncWritingChoiceBindings.h"

#include "runtime/Background.h"
#include "runtime/NotificationCenter.h"
#include "store/LibraryError.h"
#include "store/LibraryStore.h"
#include "sync/client/SyncClient.h"
#include "sync/links/WritingSync.h"

namespace cantomelle {

namespace {

// This device's writing state as its file holds it, read under the writing lock on a worker.
QCoro::Task<WritingPreferenceState> lockedWritingState(WritingPreferenceStore store, CancelToken token)
{
    // The body is empty because only the state is wanted, and the result of withLock is taken as
    // that state. The store and token are captured by value, so the worker has its own copies.
    auto work = [store = std::move(store), token] {
        return WritingSync::withLock(store, false, [](WritingPreferenceState&) {}, token);
    };
    auto reading = runInBackground(std::move(work));
    co_return co_await std::move(reading);
}

// The writing local review, computed under the writing lock inside a worker body.
SyncLocalReview writingLocalStep(const WritingPreferenceStore& store, const QUuid& accountID, const CancelToken& token)
{
    return WritingSync::withLock(
        store, false, [&](WritingPreferenceState& state) { return WritingSync::localReview(state, accountID); },
        token)
        .value;
}

void postWritingChanged(const QPointer<NotificationCenter>& notifications)
{
    // The pointer is weak and this runs after awaits, so a centre destroyed in the meantime is
    // skipped.
    if (notifications)
        notifications->post(Notifications::writingPreferencesChanged);
}

// Writes the adopted style and only then completes the adoption, in one state-file turn.
QCoro::Task<void> writeAdoptedStyle(std::shared_ptr<SyncClient> client, WritingPreferenceStore store,
    SyncRemoteAdoption adoption, CancelToken token)
{
    // The callbacks refer to the client, store and adoption in this coroutine's frame, so the
    // update has to be awaited here before the frame ends.
    auto writing = client->store()->updateOnWorker(client->lease()->fence(), token, [&](SyncDeviceState& state) {
        client->recordLocalChange(state, adoption, [&](const SyncDeviceState& current, const SyncRemoteAdoption& adopted) {
            WritingSync::applyPreferences(store, current, adopted);
        });
    });
    co_await std::move(writing);
}

} // namespace

QCoro::Task<void> applyAdoptedWriting(std::shared_ptr<SyncClient> client, WritingStoreLoader loader,
    SyncRemoteAdoption adoption, QPointer<NotificationCenter> notifications, CancelToken token)
{
    // Any exception is kept until the notification is posted; letting it leave the block directly
    // would skip the post.
    std::exception_ptr failure;
    try {
        // Loading inside the try means that a missing store also ends in a notification.
        WritingPreferenceStore store = requireWritingStore(loader);
        auto writing = writeAdoptedStyle(client, std::move(store), adoption, token);
        co_await std::move(writing);
        // Reached only once the style is written: a failed write jumps to the handler and library
        // sync is not switched off here. An absent flag counts as false.
        if (adoption.pausesLibraryAfterWritingChoice.value_or(false)) {
            auto pausing = client->disableScope(SyncScope::library, token);
            co_await std::move(pausing);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    postWritingChanged(notifications);
    if (failure)
        std::rethrow_exception(failure);
}

WritingPreferenceStore requireWritingStore(const WritingStoreLoader& loader)
{
    // An exception thrown by the loader passes through unchanged; only an empty result becomes
    // unavailable.
    std::optional<WritingPreferenceStore> store = loader();
    if (!store)
        throw LibraryFailure(LibraryError::unavailable);
    return std::move(*store);
}

SyncWritingChoiceBindings makeSyncWritingChoiceBindings(
    QPointer<LibraryStore> library, WritingStoreLoader loader, QPointer<NotificationCenter> notifications)
{
    SyncWritingChoiceBindings bindings;
    bindings.reviewWritingChoice = [loader](std::shared_ptr<SyncClient> client,
                                       CancelToken token) -> QCoro::Task<SyncWritingChoiceReview> {
        WritingPreferenceStore store = requireWritingStore(loader);
        auto locking = lockedWritingState(std::move(store), token);
        // The writing state is read before the device state, so the review shows the style as it
        // was at this moment. It can change before the user answers.
        const WritingPreferenceState writing = co_await std::move(locking);
        const std::shared_ptr<SyncSessionFence> fence = client->lease()->fence();
        // This read is given no fence, so its callback enters the fence itself; the updates below
        // hand theirs to updateOnWorker.
        auto reading = client->store()->read([&](const SyncDeviceState& state) {
            return fence->run(token, [&] {
                return client->makeWritingChoiceReview(state, WritingSync::localReview(writing, client->accountID()));
            });
        });
        co_return co_await std::move(reading);
    };
    // The captures live in the closure object, not in the coroutine frame, and notifications is
    // used after the last await. The bindings must therefore outlive a running task.
    bindings.chooseWriting = [loader, notifications](std::shared_ptr<SyncClient> client, SyncWritingChoiceReview review,
                                 SyncWritingChoice choice, CancelToken token) -> QCoro::Task<void> {
        const WritingPreferenceStore store = requireWritingStore(loader);
        const std::shared_ptr<SyncSessionFence> fence = client->lease()->fence();
        // The local review is computed again inside the update, so the choice is judged against
        // the style held now as well as the review the user saw. A failure up to the end of this
        // update leaves without a notification.
        auto adopting = client->store()->updateOnWorker(fence, token, [&](SyncDeviceState& state) {
            return client->adoptWritingChoice(state, review, choice, writingLocalStep(store, client->accountID(), token));
        });
        const SyncRemoteAdoption adoption = co_await std::move(adopting);
        // The choice is recorded: the style may be about to change, whether or not writing it
        // succeeds, and the next library pass recovers an adoption left unwritten.
        std::exception_ptr failure;
        // Unlike applyAdoptedWriting, this reuses the store loaded above and does not look at the
        // adoption's request to pause library sync.
        try {
            auto writing = writeAdoptedStyle(client, store, adoption, token);
            co_await std::move(writing);
        } catch (...) {
            failure = std::current_exception();
        }
        postWritingChanged(notifications);
        if (failure)
            std::rethrow_exception(failure);
    };
    bindings.heldWritingChoice = [loader](std::shared_ptr<SyncClient> client,
                                     CancelToken token) -> QCoro::Task<std::optional<QUuid>> {
        // Having no store is an ordinary answer here, meaning no held choice, where the other
        // closures throw unavailable.
        std::optional<WritingPreferenceStore> store = loader();
        if (!store)
            co_return std::nullopt;
        auto locking = lockedWritingState(std::move(*store), token);
        const WritingPreferenceState writing = co_await std::move(locking);
        const std::shared_ptr<SyncSessionFence> fence = client->lease()->fence();
        auto reading = client->store()->read([&](const SyncDeviceState&) {
            // The device state is not consulted; the answer comes from the writing state and the
            // account id.
            return fence->run(token, [&] { return WritingSync::heldChoice(writing, client->accountID()); });
        });
        co_return co_await std::move(reading);
    };
    bindings.pauseWritingChoice = [library, loader, notifications](std::shared_ptr<SyncClient> client,
                                      SyncWritingChoiceReview review, SyncWritingPauseChoice choice,
                                      CancelToken token) -> QCoro::Task<void> {
        // The library is checked once and not used afterwards, so its destruction during a later
        // await does not stop the pause.
        if (!library)
            throw LibraryFailure(LibraryError::unavailable);
        const WritingPreferenceStore store = requireWritingStore(loader);
        auto pausing = client->store()->updateOnWorker(client->lease()->fence(), token, [&](SyncDeviceState& state) {
            return client->applyWritingChoice(state, review, choice, writingLocalStep(store, client->accountID(), token));
        });
        const SyncRemoteAdoption adoption = co_await std::move(pausing);
        // The adoption is already recorded at this point. The loader is asked for the store a
        // second time in this call, and a failure from here on is announced before it reaches the
        // caller.
        auto applying = applyAdoptedWriting(client, loader, adoption, notifications, token);
        co_await std::move(applying);
    };
    return bindings;
}

} // namespace cantomelle
