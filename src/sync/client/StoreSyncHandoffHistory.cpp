/*
 * Stages new dictations for upload and lists the edited ones still waiting to be sent. Staging
 * happens inside one update of the client's state, with the store read in the middle and a fenced
 * check on either side.
 */
#include "sync/client/StoreSyncHandoff.h"

#include "runtime/Background.h"
#include "store/LibraryStoreError.h"
#include "sync/client/LeaseFenced.h"
#include "sync/client/SyncClient.h"

#include <utility>

namespace cantomelle {

QCoro::Task<int> StoreSyncHandoff::stageNewDictations(std::shared_ptr<SyncClient> client, CancelToken token)
{
    auto count = std::make_shared<int>(0);
    auto step = [this, client, token, count](SyncDeviceState& state) -> QCoro::Task<void> {
        // The empty body makes this a pure check: a lost lease or a disabled history scope is
        // refused before the store is asked for anything.
        leaseFencedVoid(state, *client->lease(), SyncScope::history, token, [](const SyncDeviceState&) { });
        auto reading = store().sync().newDictationsForSync();
        const std::vector<CaptureResult> dictations = co_await std::move(reading);
        // Checked again because the read suspended. A refusal here throws before anything is
        // staged.
        leaseFencedVoid(state, *client->lease(), SyncScope::history, token, [&](const SyncDeviceState&) {
            *count = SyncStaging::stageNewDictations(state, client->accountID(), dictations);
        });
    };
    auto updating = client->store()->updateAcross(client->lease()->fence(), token, std::move(step));
    co_await std::move(updating);
    co_return *count;
}

QCoro::Task<std::vector<HistorySync::PendingUpload>> StoreSyncHandoff::pendingHistoryUploads()
{
    // Must not be called by code that holds the store busy, since its own hold would cause this
    // refusal.
    if (store().libraryBusy())
        throw LibraryStoreError(LibraryError::unavailable);
    auto reading = snapshot(false, false);
    LibraryData library = co_await std::move(reading);
    // The visibility is captured here, before the worker starts, so the worker never touches the
    // store. With three pending uploads of which one is hidden, two are returned.
    auto listing = [library = std::move(library), visibility = visibilityOf(store())] {
        std::vector<HistorySync::PendingUpload> uploads = HistorySync::pendingUploads(library);
        std::erase_if(uploads, [&](const HistorySync::PendingUpload& upload) {
            return !visibility.isCaptureVisible(upload.capture);
        });
        return uploads;
    };
    auto running = runInBackground(std::move(listing));
    co_return co_await std::move(running);
}

} // namespace cantomelle
