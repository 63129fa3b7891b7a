/*
 * Reviews and settles conflicts on one dictation record, whether its capture lives in the archive
 * or in the recent history. The two resolutions, the conflict review and adoptHistoryRecordFenced
 * hold the store busy and ask the archive about the record before any review or write; the helpers
 * beneath them take no hold themselves. Adopting the account's copy goes through adoptInUpdate,
 * which checks the state, has applyHistoryAdoption write the capture, and only then marks the
 * adoption complete.
 */
#include "sync/client/StoreSyncHandoff.h"

#include "store/LibraryStoreError.h"
#include "sync/client/SyncClient.h"
#include "syncrecords/SyncFailure.h"
#include "sync/links/ArchiveSync.h"
#include "sync/links/HistoryAdoptionApply.h"
#include "sync/links/HistoryLocalReview.h"

#include <utility>

namespace cantomelle {

void StoreSyncHandoff::requireReplicaDictation(const SyncDeviceState& state, const QUuid& recordID)
{
    const auto found = state.replica.records.find(recordID);
    if (found == state.replica.records.end() || found->second.kind != SyncValue::Kind::dictation)
        fail(SyncFailure::missing);
}

QCoro::Task<SyncLocalReview> StoreSyncHandoff::historyLocalReview(
    const SyncDeviceState& state, SyncRecord record, bool inArchive)
{
    auto reading = snapshot(true, false);
    const LibraryData library = co_await std::move(reading);
    // The caller's state stays untouched while the archive's worker reads it.
    const SyncDeviceState* reviewed = &state;
    // The recent ids are copied into the closure, so the archive's worker needs nothing from the
    // library snapshot. The state is reached by pointer and has to outlive the await below.
    auto review = [reviewed, record, recentIDs = historyIDs(library)](SQLite::Database& db) {
        return ArchiveSync::reviewCapture(db, record, *reviewed, recentIDs);
    };
    auto inRows = store().archive().storedSyncTransaction(false, std::move(review));
    const std::optional<std::optional<SyncLocalReview>> archived = co_await std::move(inRows);
    // Both levels have to be filled. If the transaction gave no result, or it ran and found
    // nothing to review, the recent history is reviewed instead.
    if (archived && *archived)
        co_return **archived;
    co_return HistorySync::reviewCapture(library, record, state.accountID(), inArchive);
}

QCoro::Task<SyncConflictReview> StoreSyncHandoff::historyConflictReview(
    std::shared_ptr<SyncClient> client, QUuid recordID, CancelToken token)
{
    // The hold is a local of the coroutine, so the store stays busy until the review has been
    // built or an error unwinds the frame.
    auto holding = store().sync().holdBusy();
    const std::unique_ptr<LibraryBusyHold> hold = co_await std::move(holding);
    auto loading = client->store()->load();
    const SyncDeviceState state = co_await std::move(loading);
    // Has to come before the at() below, which would throw a plain out_of_range for a record the
    // replica no longer holds.
    requireReplicaDictation(state, recordID);
    auto looking = archiveHolds(recordID, token);
    const bool inArchive = co_await std::move(looking);
    auto reviewing = historyLocalReview(state, state.replica.records.at(recordID), inArchive);
    const SyncLocalReview local = co_await std::move(reviewing);
    co_return client->conflictReview(state, recordID, local);
}

QCoro::Task<void> StoreSyncHandoff::resolveHistoryConflictUseLocal(
    std::shared_ptr<SyncClient> client, SyncConflictReview review, CancelToken token)
{
    auto holding = store().sync().holdBusy();
    const std::unique_ptr<LibraryBusyHold> hold = co_await std::move(holding);
    auto loading = client->store()->load();
    const SyncDeviceState state = co_await std::move(loading);
    requireReplicaDictation(state, review.record.id);
    auto looking = archiveHolds(review.record.id, token);
    const bool inArchive = co_await std::move(looking);
    // The local side is built over the record the user reviewed, not over the replica's present
    // one; the replica was only asked whether it still holds that id as a dictation.
    auto reviewing = historyLocalReview(state, review.record, inArchive);
    SyncLocalReview local = co_await std::move(reviewing);
    // The client checks the review and this local side again inside its own update.
    auto resolving = client->resolveConflictUseLocal(std::move(review), std::move(local), token);
    co_await std::move(resolving);
}

QCoro::Task<SyncRemoteAdoption> StoreSyncHandoff::adoptHistoryConflictCloud(
    std::shared_ptr<SyncClient> client, SyncConflictReview review, CancelToken token)
{
    auto holding = store().sync().holdBusy();
    const std::unique_ptr<LibraryBusyHold> hold = co_await std::move(holding);
    const QUuid recordID = review.record.id;
    auto looking = archiveHolds(recordID, token);
    const bool inArchive = co_await std::move(looking);
    // Shared with the closure, which is given away to the update; it is filled in there and read
    // only after the update has been awaited.
    auto adoption = std::make_shared<SyncRemoteAdoption>();
    auto record = [this, client, token, inArchive, adoption, review = std::move(review)](
                      SyncDeviceState& state) -> QCoro::Task<void> {
        // No state was loaded beforehand, so the replica is checked here, on the very state the
        // update is about to change.
        client->lease()->fence()->run(token, [&] { requireReplicaDictation(state, review.record.id); });
        auto reviewing = historyLocalReview(state, review.record, inArchive);
        const SyncLocalReview local = co_await std::move(reviewing);
        // The fence is entered again because reading the local side suspended, and the lease may
        // have been lost in the meantime.
        client->lease()->fence()->run(token, [&] { *adoption = client->adoptConflictCloud(state, review, local); });
    };
    auto recording = client->store()->updateAcross(client->lease()->fence(), token, std::move(record));
    co_await std::move(recording);
    // A second update, begun once the first has finished. If it fails, this method does not take
    // back the adoption recorded above. The adoption is passed as a copy because it is also the
    // result.
    auto applying = adoptInUpdate(client, *adoption, inArchive, token);
    co_await std::move(applying);
    co_return *adoption;
}

QCoro::Task<void> StoreSyncHandoff::adoptHistoryRecordFenced(
    std::shared_ptr<SyncClient> client, SyncRemoteAdoption adoption, CancelToken token)
{
    auto holding = store().sync().holdBusy();
    const std::unique_ptr<LibraryBusyHold> hold = co_await std::move(holding);
    auto looking = archiveHolds(adoption.recordID, token);
    const bool inArchive = co_await std::move(looking);
    auto applying = adoptInUpdate(std::move(client), std::move(adoption), inArchive, token);
    co_await std::move(applying);
}

QCoro::Task<void> StoreSyncHandoff::adoptInUpdate(
    std::shared_ptr<SyncClient> client, SyncRemoteAdoption adoption, bool inArchive, CancelToken token)
{
    auto step = [this, client, token, inArchive, adoption = std::move(adoption)](
                    SyncDeviceState& state) -> QCoro::Task<void> {
        // The state's checks come before the capture is written, so a refused adoption
        // changes nothing.
        client->lease()->fence()->run(token, [&] { client->requireLocalChange(state, adoption); });
        // The capture is written before the state is touched. If the write throws,
        // recordLocalChange is not reached and this step does not mark the adoption complete.
        auto applying = applyHistoryAdoption(state, adoption, inArchive);
        co_await std::move(applying);
        client->lease()->fence()->run(token, [&] { state.recordLocalChange(adoption, state.consentID); });
    };
    auto updating = client->store()->updateAcross(client->lease()->fence(), token, std::move(step));
    co_await std::move(updating);
}

QCoro::Task<void> StoreSyncHandoff::applyHistoryAdoption(
    const SyncDeviceState& state, SyncRemoteAdoption adoption, bool inArchive)
{
    const bool permitsDownload = adoption.permitsDeviceDownload == true;
    // Checked before the first suspension, so a refusal leaves both the archive and the library
    // unwritten. For example, a record whose id is in deletedIDs fails as disabled when the
    // adoption permits a download, while without that permission only the keep test below decides.
    if (permitsDownload) {
        const HistoryPrivacy& privacy = store().privacy();
        if (!store().privacyReadable() || privacy.deleteAll || privacy.deletedIDs.contains(adoption.recordID))
            fail(SyncFailure::disabled);
    }
    const HistoryVisibility visibility = visibilityOf(store());
    // Holds copies of the visibility and the adoption, so the archive's worker and the planner
    // judge captures by the same moment and need nothing from the store.
    const HistorySync::KeepTest keep = [visibility, adoption](const CaptureResult& capture) {
        return visibility.isAdoptedCaptureVisible(capture, adoption);
    };
    // Both workers read the caller's state through this pointer, so the caller must neither change
    // nor release it until this coroutine has finished.
    const SyncDeviceState* planned = &state;
    Prepare archiveFirst = [this, planned, adoption, keep](const LibraryData& library) -> QCoro::Task<bool> {
        auto apply = [planned, adoption, keep, recentIDs = historyIDs(library)](SQLite::Database& db) {
            return ArchiveSync::applyRemoteRecord(db, adoption, *planned, recentIDs, keep);
        };
        auto applying = store().archive().storedSyncTransaction(true, std::move(apply));
        const std::optional<bool> handled = co_await std::move(applying);
        // No result and false are treated alike: the archive did not take the record, and the step
        // goes on to the plan for the recent history.
        if (!handled.value_or(false))
            co_return true;
        // The count is awaited before the revision is raised, so it is already up to date when the
        // revision changes. The false that follows makes storeStep return false, which skips the
        // block at the end.
        auto counting = store().sync().recountImported();
        co_await std::move(counting);
        store().sync().raiseHistoryRevision();
        co_return false;
    };
    Plan plan = [planned, adoption, inArchive, keep](LibraryData& library) {
        HistorySync::applyAdoption(library, *planned, adoption, inArchive, keep);
    };
    auto stepping = storeStep(true, false, std::move(plan), std::move(archiveFirst));
    const bool published = co_await std::move(stepping);
    // False too when the archive took the record; it raised the revision itself.
    if (published) {
        store().sync().raiseHistoryRevision();
        if (permitsDownload)
            store().sync().readmitHistory(adoption.recordID);
    }
}

} // namespace cantomelle
