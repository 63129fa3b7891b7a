#include "sync/client/StoreSyncHandoff.h"

#include "runtime/Background.h"
#include "store/LibraryStoreError.h"
#include "sync/client/LeaseFenced.h"
#include "sync/client/SyncClient.h"
#include "sync/links/ArchiveSync.h"
#include "sync/links/HistoryRecordsApply.h"

#include <utility>

namespace cantomelle {

namespace {

std::set<QUuid> dictationRecordIDs(const SyncDeviceState& state)
{
    std::set<QUuid> ids;
    for (const auto& [id, record] : state.replica.records) {
        if (record.kind == SyncValue::Kind::dictation)
            ids.insert(id);
    }
    return ids;
}

} // namespace

QCoro::Task<int> StoreSyncHandoff::stageNewDictations(std::shared_ptr<SyncClient> client, CancelToken token)
{
    auto count = std::make_shared<int>(0);
    auto step = [this, client, token, count](SyncDeviceState& state) -> QCoro::Task<void> {
        leaseFencedVoid(state, *client->lease(), SyncScope::history, token, [](const SyncDeviceState&) { });
        auto reading = store().sync().newDictationsForSync();
        const std::vector<CaptureResult> dictations = co_await std::move(reading);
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
    if (store().libraryBusy())
        throw LibraryStoreError(LibraryError::unavailable);
    auto reading = snapshot(false, false);
    LibraryData library = co_await std::move(reading);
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

QCoro::Task<LibrarySyncOutcome> StoreSyncHandoff::reconcileHistory(std::shared_ptr<SyncClient> client, CancelToken token)
{
    auto holding = store().sync().holdBusy();
    const std::unique_ptr<LibraryBusyHold> hold = co_await std::move(holding);
    auto outcome = std::make_shared<LibrarySyncOutcome>();
    auto step = [this, client, token, outcome](SyncDeviceState& state) -> QCoro::Task<void> {
        std::set<QUuid> recordIDs;
        leaseFencedVoid(state, *client->lease(), SyncScope::history, token,
            [&](const SyncDeviceState& s) { recordIDs = dictationRecordIDs(s); });
        auto finding = store().archive().existingIDs(recordIDs, token);
        const std::set<QUuid> inArchive = co_await std::move(finding);
        token.throwIfCancelled();

        const HistoryVisibility visibility = visibilityOf(store());
        auto tracked = std::make_shared<std::set<QUuid>>();
        Prepare archiveFirst = [this, &state, recordIDs, visibility, tracked, outcome](
                                   const LibraryData& library) -> QCoro::Task<bool> {
            ImportedHistory& archive = store().archive();
            ArchiveSync::IsVisible keep = [visibility](const CaptureResult& c) { return visibility.isCaptureVisible(c); };
            auto applying = ArchiveSync::applyHistoryRecords(archive, state, historyIDs(library), std::move(keep));
            const LibrarySyncOutcome archived = co_await std::move(applying);
            if (archived.changed > 0)
                store().sync().raiseHistoryRevision();
            auto counting = store().sync().recountImported();
            if (co_await std::move(counting))
                store().sync().raiseHistoryRevision();
            auto reading = archive.storedSyncTransaction(
                false, [recordIDs](SQLite::Database& db) { return ArchiveSync::syncedIDs(db, recordIDs); });
            const std::optional<std::set<QUuid>> synced = co_await std::move(reading);
            *tracked = synced.value_or(std::set<QUuid> {});
            *outcome = archived;
            co_return true;
        };
        const SyncDeviceState* planned = &state;
        auto recent = std::make_shared<LibrarySyncOutcome>();
        Plan plan = [planned, recordIDs, inArchive, visibility, tracked, recent](LibraryData& library) {
            sync::UuidSet remaining;
            for (const QUuid& id : recordIDs) {
                if (!tracked->contains(id))
                    remaining.insert(id);
            }
            const sync::UuidSet archived(inArchive.begin(), inArchive.end());
            *recent = HistorySync::applyRecentRecords(library, *planned, remaining, archived, visibility);
        };
        auto stepping = storeStep(true, false, std::move(plan), std::move(archiveFirst));
        if (co_await std::move(stepping))
            store().sync().raiseHistoryRevision();
        outcome->changed += recent->changed;
        outcome->conflicts.insert(recent->conflicts.begin(), recent->conflicts.end());
    };
    auto updating = client->store()->updateAcross(client->lease()->fence(), token, std::move(step));
    co_await std::move(updating);
    co_return *outcome;
}

} // namespace cantomelle
