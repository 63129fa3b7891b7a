/*
 * Carries library changes between the device state and the store: applying synced records, an
 * adoption or a privacy decision, and staging local candidates. Each method wraps its work in a
 * plan that storeStep runs on the library, while the plan reads the state through a pointer.
 * Applying records and staging get their state from the client store and check the lease first.
 * The other two use the caller's state, which must stay alive and unchanged until they finish.
 */
#include "sync/client/StoreSyncHandoff.h"

#include "store/LibraryStoreError.h"
#include "sync/client/LeaseFenced.h"
#include "runtime/Logging.h"
#include "sync/client/SyncClient.h"
#include "sync/client/SyncLibraryStaging.h"
#include "sync/links/LibraryApply.h"
#include "sync/links/LibraryCandidates.h"
#include "sync/links/LibraryDecisions.h"

#include <utility>

namespace cantomelle {

namespace {

// The failure must not be null, as rethrowing a null pointer is undefined; the caller tests it
// first. Anything not derived from std::exception becomes "unknown".
QString describedFailure(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown");
    }
}

} // namespace

QCoro::Task<LibrarySyncOutcome> StoreSyncHandoff::applyLibraryRecords(
    std::shared_ptr<SyncClient> client, CancelToken token)
{
    // Shared because the plan fills it from inside nested closures and it is read after they are
    // done.
    auto outcome = std::make_shared<LibrarySyncOutcome>();
    // Only the library changes: the device state is read, never written.
    auto step = [this, client, token, outcome](const SyncDeviceState& state) -> QCoro::Task<void> {
        // The body is empty: the call is made for its lease check alone, before the library is
        // touched.
        leaseFencedVoid(state, *client->lease(), SyncScope::library, token, [](const SyncDeviceState&) { });
        // The read's state stays untouched on the main thread while the planner reads it.
        const SyncDeviceState* planned = &state;
        Plan plan = [planned, outcome](LibraryData& library) { *outcome = LibrarySync::applyRecords(library, *planned); };
        auto stepping = storeStep(false, true, std::move(plan));
        co_await std::move(stepping);
    };
    auto reading = client->store()->readAcross(client->lease()->fence(), token, std::move(step));
    co_await std::move(reading);
    co_return *outcome;
}

QCoro::Task<void> StoreSyncHandoff::applyLibraryAdoption(const SyncDeviceState& state, SyncRemoteAdoption adoption)
{
    if (!store().hintsReadable())
        throw LibraryStoreError(LibraryError::unavailable);
    const SyncDeviceState* planned = &state;
    // The adoption is owned by the plan, but the state is not: the caller may not change or free
    // it before this coroutine ends.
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
    // An empty resolution is passed on as it is; the choice of what to do then lies with
    // applyPrivacyLocal.
    Plan plan = [planned, deletion = std::move(deletion), resolution = std::move(resolution)](LibraryData& library) {
        LibrarySync::applyPrivacyLocal(library, *planned, deletion, resolution);
    };
    auto stepping = storeStep(false, true, std::move(plan));
    co_await std::move(stepping);
}

QCoro::Task<SyncStaging::LibraryStaging> StoreSyncHandoff::stageLibrary(
    std::shared_ptr<SyncClient> client, std::optional<WritingPreferenceStore> writing, CancelToken token)
{
    auto staging = std::make_shared<SyncStaging::LibraryStaging>();
    // Filled by the plan and read in three places later: the candidates for staging, the writing
    // failure for the log, and the count of those left out.
    auto built = std::make_shared<SyncLibraryStaging>();
    auto step = [this, client, token, staging, built, writing = std::move(writing)](
                    SyncDeviceState& state) -> QCoro::Task<void> {
        leaseFencedVoid(state, *client->lease(), SyncScope::library, token, [](const SyncDeviceState&) { });
        // The update's state stays untouched on the main thread while the planner reads it.
        const SyncDeviceState* planned = &state;
        Plan plan = [planned, built, writing](LibraryData& library) { *built = libraryStaging(library, *planned, writing); };
        // The fresh links reach the file before their mutations reach the state: a step cut
        // short between the two stages the same ids again at the next pass.
        auto stepping = storeStep(false, true, std::move(plan));
        co_await std::move(stepping);
        // The lease is checked again because the store step was awaited in between. The state is
        // changed nowhere else in this step.
        leaseFencedVoid(state, *client->lease(), SyncScope::library, token, [&](const SyncDeviceState&) {
            *staging = SyncStaging::stageLibraryCandidates(state, client->accountID(), built->candidates);
        });
    };
    auto updating = client->store()->updateAcross(client->lease()->fence(), token, std::move(step));
    co_await std::move(updating);
    // A writing failure is logged and not thrown, so the candidates that were built are still
    // staged.
    if (built->writingFailure)
        qCWarning(lcSync()).noquote() << QStringLiteral("staging writing failed: %1")
                                             .arg(describedFailure(built->writingFailure));
    // Added after the update, since staging is assigned whole inside the step and would lose an
    // earlier sum. With 2 left out by the staging and 3 by the planner, the result says 5.
    staging->leftOut += built->leftOut;
    co_return *staging;
}

} // namespace cantomelle
