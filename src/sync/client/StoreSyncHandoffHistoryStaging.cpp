/*
 * Stages history removals and edits through one shared path that differs only in what is read and
 * which function stages it. Each operation opens an update of the client's state, checks the
 * scope, reads the changes from the library, and stages them in the same update. The read
 * therefore runs inside the state's turn.
 */
#include "sync/client/StoreSyncHandoff.h"

#include "runtime/Background.h"
#include "sync/client/LeaseFenced.h"
#include "sync/client/SyncClient.h"

#include <utility>

namespace cantomelle {

namespace {

template <class Item> using ReadChanges = std::function<QCoro::Task<std::vector<Item>>()>;
// A plain function pointer is enough, as staging works only on its arguments: the state, the
// account and the changes.
template <class Item> using StageChanges = int (*)(SyncDeviceState&, const QUuid&, const std::vector<Item>&);

// The scope is checked before the library is read, and again under the fence where the
// changes are staged into `state`.
template <class Item>
QCoro::Task<void> stageChanges(SyncDeviceState& state, std::shared_ptr<SyncClient> client, CancelToken token,
    ReadChanges<Item> read, StageChanges<Item> stage, std::shared_ptr<int> count)
{
    // Nothing runs under the fence here beyond the scope check; its point is to throw before the
    // library is read.
    leaseFencedVoid(state, *client->lease(), SyncScope::history, token, [](const SyncDeviceState&) { });
    auto reading = read();
    const std::vector<Item> changes = co_await std::move(reading);
    leaseFencedVoid(state, *client->lease(), SyncScope::history, token,
        [&](const SyncDeviceState&) { *count = stage(state, client->accountID(), changes); });
}

// One fenced update of the client's state that stages what `read` lists.
template <class Item>
QCoro::Task<int> stageInUpdate(
    std::shared_ptr<SyncClient> client, CancelToken token, ReadChanges<Item> read, StageChanges<Item> stage)
{
    auto count = std::make_shared<int>(0);
    // An ordinary lambda that starts a coroutine, not a coroutine itself. stageChanges takes
    // everything but the state by value, so its frame owns what it needs and does not depend on
    // this closure staying alive across its waits.
    SyncStoreQueue::Step step = [client, token, read, stage, count](SyncDeviceState& state) {
        return stageChanges<Item>(state, client, token, read, stage, count);
    };
    auto updating = client->store()->updateAcross(client->lease()->fence(), token, std::move(step));
    co_await std::move(updating);
    // Read only after the update has been awaited. An error in the step or in the update is thrown
    // at that await, so no count is returned for a failed update.
    co_return *count;
}

} // namespace

QCoro::Task<std::vector<HistorySync::EverywhereDeletion>> StoreSyncHandoff::removedCaptureLinks()
{
    auto reading = snapshot(false, false);
    LibraryData library = co_await std::move(reading);
    // The snapshot is moved into the closure, so the worker owns its library and the scan does not
    // hold up the main thread.
    auto listing = [library = std::move(library)] { return HistorySync::pendingEverywhereDeletions(library); };
    auto running = runInBackground(std::move(listing));
    co_return co_await std::move(running);
}

QCoro::Task<int> StoreSyncHandoff::stageHistoryRemovals(std::shared_ptr<SyncClient> client, CancelToken token)
{
    // Captures this object by plain pointer, so the handoff must outlive the staging it starts.
    ReadChanges<HistorySync::EverywhereDeletion> read = [this] { return removedCaptureLinks(); };
    auto staging = stageInUpdate(std::move(client), token, std::move(read), &SyncStaging::stageHistoryRemoval);
    co_return co_await std::move(staging);
}

QCoro::Task<int> StoreSyncHandoff::stageHistoryEdits(std::shared_ptr<SyncClient> client, CancelToken token)
{
    // This read refuses while the store is busy, and the refusal comes out of the update before
    // any edit is staged.
    ReadChanges<HistorySync::PendingUpload> read = [this] { return pendingHistoryUploads(); };
    auto staging = stageInUpdate(std::move(client), token, std::move(read), &SyncStaging::stageHistoryEdit);
    co_return co_await std::move(staging);
}

} // namespace cantomelle
