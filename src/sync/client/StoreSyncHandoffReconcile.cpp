#include "sync/client/StoreSyncHandoff.h"

#include "runtime/Background.h"
#include "runtime/Clock.h"
#include "sync/client/LeaseFenced.h"
#include "sync/client/SyncClient.h"
#include "sync/links/ArchiveSync.h"
#include "sync/links/HistoryRecordsApply.h"

#include <utility>

namespace cantomelle {

namespace {

// A first sync brings thousands of records: one step applies many planner calls' worth and
// writes the library once, within bounds that keep the store's write turn short.
constexpr int kMostChangesPerStep = 4096;
constexpr Seconds kPlannerBudget { 0.25 };

using SharedIDs = std::shared_ptr<const std::set<QUuid>>;

std::set<QUuid> dictationRecordIDs(const SyncDeviceState& state)
{
    std::set<QUuid> ids;
    for (const auto& [id, record] : state.replica.records) {
        if (record.kind == SyncValue::Kind::dictation)
            ids.insert(id);
    }
    return ids;
}

// The recent pass over the step's working copy, called again while a call applies something
// and the step's bounds allow; each call applies at most the planner's own limit. A failing
// first call fails the step; a later one ends it with what the calls before it applied (a
// failing call leaves the copy as it was), and the next pass meets the failure first.
LibrarySyncOutcome applyRecentRecordsInStep(LibraryData& library, const SyncDeviceState& state,
    const sync::UuidSet& candidates, const sync::UuidSet& archived, const HistoryVisibility& visibility,
    const CancelToken& token)
{
    LibrarySyncOutcome total;
    const Seconds started = clock().now();
    for (bool first = true;; first = false) {
        token.throwIfCancelled();
        LibrarySyncOutcome call;
        try {
            call = HistorySync::applyRecentRecords(library, state, candidates, archived, visibility);
        } catch (const std::exception&) {
            if (first)
                throw;
            return total;
        }
        total.changed += call.changed;
        total.conflicts.insert(call.conflicts.begin(), call.conflicts.end());
        if (call.changed == 0 || total.changed >= kMostChangesPerStep || clock().now() - started >= kPlannerBudget)
            return total;
    }
}

} // namespace

QCoro::Task<LibrarySyncOutcome> StoreSyncHandoff::reconcileHistory(std::shared_ptr<SyncClient> client, CancelToken token)
{
    auto holding = store().sync().holdBusy();
    const std::unique_ptr<LibraryBusyHold> hold = co_await std::move(holding);
    auto outcome = std::make_shared<LibrarySyncOutcome>();
    auto step = [this, client, token, outcome](SyncDeviceState& state) -> QCoro::Task<void> {
        leaseFencedVoid(state, *client->lease(), SyncScope::history, token, [](const SyncDeviceState&) { });
        // What is read of a large state and library is read on workers: both stay untouched
        // in this update's hands until it returns.
        const SyncDeviceState* replica = &state;
        auto collect = [replica] {
            std::set<QUuid> ids = dictationRecordIDs(*replica);
            auto kept = std::make_shared<const std::set<QUuid>>(ids);
            return std::pair(std::move(ids), std::move(kept));
        };
        auto collecting = runInBackground(std::move(collect));
        std::pair<std::set<QUuid>, SharedIDs> collected = co_await std::move(collecting);
        const SharedIDs recordIDs = std::move(collected.second);
        auto finding = store().archive().existingIDs(std::move(collected.first), token);
        std::set<QUuid> found = co_await std::move(finding);
        const SharedIDs inArchive = std::make_shared<const std::set<QUuid>>(std::move(found));
        token.throwIfCancelled();

        const HistoryVisibility visibility = visibilityOf(store());
        auto tracked = std::make_shared<std::set<QUuid>>();
        Prepare archiveFirst = [this, replica, recordIDs, visibility, tracked, outcome](
                                   const LibraryData& library) -> QCoro::Task<bool> {
            ImportedHistory& archive = store().archive();
            const LibraryData* planned = &library;
            auto list = [planned] { return historyIDs(*planned); };
            auto listing = runInBackground(std::move(list));
            std::set<QUuid> libraryIDs = co_await std::move(listing);
            ArchiveSync::IsVisible keep = [visibility](const CaptureResult& c) { return visibility.isCaptureVisible(c); };
            auto applying = ArchiveSync::applyHistoryRecords(archive, *replica, std::move(libraryIDs), std::move(keep));
            const LibrarySyncOutcome archived = co_await std::move(applying);
            if (archived.changed > 0)
                store().sync().raiseHistoryRevision();
            auto counting = store().sync().recountImported();
            if (co_await std::move(counting))
                store().sync().raiseHistoryRevision();
            auto syncedOf = [recordIDs](SQLite::Database& db) { return ArchiveSync::syncedIDs(db, *recordIDs); };
            auto reading = archive.storedSyncTransaction(false, std::move(syncedOf));
            std::optional<std::set<QUuid>> synced = co_await std::move(reading);
            if (synced)
                *tracked = std::move(*synced);
            *outcome = archived;
            co_return true;
        };
        auto recent = std::make_shared<LibrarySyncOutcome>();
        Plan plan = [replica, recordIDs, inArchive, visibility, tracked, recent, token](LibraryData& library) {
            sync::UuidSet remaining;
            for (const QUuid& id : *recordIDs) {
                if (!tracked->contains(id))
                    remaining.insert(id);
            }
            const sync::UuidSet archived(inArchive->begin(), inArchive->end());
            *recent = applyRecentRecordsInStep(library, *replica, remaining, archived, visibility, token);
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
