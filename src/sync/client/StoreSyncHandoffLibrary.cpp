#include "sync/client/StoreSyncHandoff.h"

#include "store/LibraryStoreError.h"
#include "sync/client/LeaseFenced.h"
#include "sync/client/SyncClient.h"
#include "sync/links/LibraryApply.h"
#include "sync/links/LibraryCandidates.h"
#include "sync/links/LibraryDecisions.h"

#include <utility>

namespace cantomelle {

QCoro::Task<LibrarySyncOutcome> StoreSyncHandoff::applyLibraryRecords(
    std::shared_ptr<SyncClient> client, CancelToken token)
{
    auto outcome = std::make_shared<LibrarySyncOutcome>();
    auto step = [this, client, token, outcome](SyncDeviceState& state) -> QCoro::Task<void> {
        leaseFencedVoid(state, *client->lease(), SyncScope::library, token, [](const SyncDeviceState&) { });
        // The update's state stays untouched on the main thread while the planner reads it.
        const SyncDeviceState* planned = &state;
        Plan plan = [planned, outcome](LibraryData& library) { *outcome = LibrarySync::applyRecords(library, *planned); };
        auto stepping = storeStep(false, true, std::move(plan));
        co_await std::move(stepping);
    };
    auto updating = client->store()->updateAcross(client->lease()->fence(), token, std::move(step));
    co_await std::move(updating);
    co_return *outcome;
}

QCoro::Task<void> StoreSyncHandoff::applyLibraryAdoption(const SyncDeviceState& state, SyncRemoteAdoption adoption)
{
    if (!store().hintsReadable())
        throw LibraryStoreError(LibraryError::unavailable);
    const SyncDeviceState* planned = &state;
    Plan plan = [planned, adoption = std::move(adoption)](LibraryData& library) {
        LibrarySync::applyAdoption(library, *planned, adoption);
    };
    auto stepping = storeStep(false, true, std::move(plan));
    co_await std::move(stepping);
}

QCoro::Task<void> StoreSyncHandoff::adoptRemoteLibraryChanges(const SyncDeviceState& state,
    SyncPrivacyDeletion deletion, std::optional<SyncPrivacyLocalResolution> resolution)
{
    if (!store().hintsReadable())
        throw LibraryStoreError(LibraryError::unavailable);
    const SyncDeviceState* planned = &state;
    Plan plan = [planned, deletion = std::move(deletion), resolution = std::move(resolution)](LibraryData& library) {
        LibrarySync::applyPrivacyLocal(library, *planned, deletion, resolution);
    };
    auto stepping = storeStep(false, true, std::move(plan));
    co_await std::move(stepping);
}

QCoro::Task<SyncStaging::LibraryStaging> StoreSyncHandoff::stageLibrary(
    std::shared_ptr<SyncClient> client, CancelToken token)
{
    auto staging = std::make_shared<SyncStaging::LibraryStaging>();
    auto step = [this, client, token, staging](SyncDeviceState& state) -> QCoro::Task<void> {
        leaseFencedVoid(state, *client->lease(), SyncScope::library, token, [](const SyncDeviceState&) { });
        auto candidates = std::make_shared<LibrarySync::Candidates>();
        Plan plan = [candidates, account = client->accountID()](LibraryData& library) {
            *candidates = LibrarySync::candidates(library, account);
        };
        // The fresh links reach the file before their mutations reach the state: a step cut
        // short between the two stages the same ids again at the next pass.
        auto stepping = storeStep(false, true, std::move(plan));
        co_await std::move(stepping);
        leaseFencedVoid(state, *client->lease(), SyncScope::library, token, [&](const SyncDeviceState&) {
            *staging = SyncStaging::stageLibraryCandidates(state, client->accountID(), candidates->candidates);
        });
    };
    auto updating = client->store()->updateAcross(client->lease()->fence(), token, std::move(step));
    co_await std::move(updating);
    co_return *staging;
}

} // namespace cantomelle
