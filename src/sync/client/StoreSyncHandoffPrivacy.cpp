/*
 * Reviews, applies and resolves privacy deletions of history records held on this device. Each
 * public method holds the library busy and first asks whether the archive has the record. The two
 * that change data then run a step in three parts: check the deletion against the state under the
 * fence, apply it to the archive or the recent library, and record it in the state under the fence
 * again. The state comes last, so a failure while applying leaves the deletion open there.
 */
#include "sync/client/StoreSyncHandoff.h"

#include "store/PrivacyMarker.h"
#include "sync/client/SyncClient.h"
#include "sync/engine/EntryMatches.h"
#include "sync/links/PrivacyMarkerFromDeletion.h"
#include "syncrecords/SyncFailure.h"
#include "sync/links/ArchiveSync.h"
#include "sync/links/HistoryPrivacyApply.h"

#include <utility>

namespace cantomelle {

namespace {

// Gives back a copy, so the result does not depend on the replica staying as it is.
std::optional<SyncRecord> replicaRecord(const SyncDeviceState& state, const QUuid& id)
{
    const auto found = state.replica.records.find(id);
    return found == state.replica.records.end() ? std::nullopt : std::optional(found->second);
}

} // namespace

QCoro::Task<SyncPrivacyLocalReview> StoreSyncHandoff::reviewHistoryPrivacyLocal(
    std::shared_ptr<SyncClient> client, SyncPrivacyDeletion deletion, CancelToken token)
{
    auto holding = store().sync().holdBusy();
    const std::unique_ptr<LibraryBusyHold> hold = co_await std::move(holding);
    auto looking = archiveHolds(deletion.recordID, token);
    const bool inArchive = co_await std::move(looking);
    auto loading = client->store()->load();
    // A loaded copy, not an update: the review writes nothing back. It lives in this frame, so the
    // awaited review below can refer to it.
    const SyncDeviceState state = co_await std::move(loading);
    const std::optional<SyncRecord> record = replicaRecord(state, deletion.recordID);
    // A record of another kind under the same id counts as missing.
    if (!record || record->kind != deletion.kind)
        fail(SyncFailure::missing);
    auto reviewing = historyLocalReview(state, *record, inArchive);
    const SyncLocalReview local = co_await std::move(reviewing);
    co_return client->privacyLocalReview(state, deletion, local);
}

QCoro::Task<void> StoreSyncHandoff::applyHistoryPrivacyDeletion(
    std::shared_ptr<SyncClient> client, SyncPrivacyDeletion deletion, CancelToken token)
{
    auto holding = store().sync().holdBusy();
    const std::unique_ptr<LibraryBusyHold> hold = co_await std::move(holding);
    // Looked up before the step is built, because the deletion is moved into the step.
    auto looking = archiveHolds(deletion.recordID, token);
    const bool inArchive = co_await std::move(looking);
    auto step = [this, client, token, inArchive, deletion = std::move(deletion)](
                    SyncDeviceState& state) -> QCoro::Task<void> {
        // Only a deletion the state holds as given, deleted or purged for this account.
        client->lease()->fence()->run(token, [&] { privacyMarkerFromDeletion(deletion, state, false); });
        auto applying = applyHistoryPrivacy(state, deletion, inArchive, std::nullopt);
        co_await std::move(applying);
        client->lease()->fence()->run(token, [&] { state.completePrivacyDeletion(deletion); });
    };
    auto updating = client->store()->updateAcross(client->lease()->fence(), token, std::move(step));
    co_await std::move(updating);
}

QCoro::Task<void> StoreSyncHandoff::resolveHistoryPrivacyLocal(std::shared_ptr<SyncClient> client,
    SyncPrivacyLocalReview review, SyncPrivacyLocalChoice choice, CancelToken token)
{
    auto holding = store().sync().holdBusy();
    const std::unique_ptr<LibraryBusyHold> hold = co_await std::move(holding);
    auto looking = archiveHolds(review.deletion.recordID, token);
    const bool inArchive = co_await std::move(looking);
    // The review must come from this same client and account; a page left over from another one is
    // refused before any update starts.
    if (review.clientID != client->identity() || review.accountID != client->accountID())
        fail(SyncFailure::wrongAccount);
    // Keeping needs something to keep: without a local value in the review this choice fails.
    if (choice == SyncPrivacyLocalChoice::keepOnDevice && !review.local.value)
        fail(SyncFailure::missing);
    auto step = [this, client, token, inArchive, choice, review = std::move(review)](
                    SyncDeviceState& state) -> QCoro::Task<void> {
        const SyncPrivacyDeletion& deletion = review.deletion;
        client->lease()->fence()->run(token, [&] {
            // The user decided on what the review showed. If the consent or the replica's record
            // has changed since, the choice no longer fits and nothing is applied.
            if (review.consentID != state.consentID
                || !sync::entryMatches(state.replica.records, deletion.recordID, std::optional(review.record)))
                fail(SyncFailure::inconsistentRevision);
            privacyMarkerFromDeletion(deletion, state, true);
        });
        auto applying = applyHistoryPrivacy(state, deletion, inArchive, SyncPrivacyLocalResolution { review.local, choice });
        co_await std::move(applying);
        client->lease()->fence()->run(token, [&] {
            // A receipt with status notFound is applied locally; any other status, or no receipt
            // at all, completes the deletion.
            if (deletion.receipt && deletion.receipt->status == SyncPrivacyReceipt::Status::notFound)
                state.applyPrivacyReceiptLocally(deletion);
            else
                state.completePrivacyDeletion(deletion);
        });
    };
    auto updating = client->store()->updateAcross(client->lease()->fence(), token, std::move(step));
    co_await std::move(updating);
}

// Tries the archive first and falls back to the recent library. The state is read through a
// pointer from both closures, so callers await this before they change it.
QCoro::Task<void> StoreSyncHandoff::applyHistoryPrivacy(const SyncDeviceState& state, SyncPrivacyDeletion deletion,
    bool inArchive, std::optional<SyncPrivacyLocalResolution> resolution)
{
    const SyncDeviceState* planned = &state;
    Prepare archiveFirst = [this, planned, deletion, resolution](const LibraryData& library) -> QCoro::Task<bool> {
        auto apply = [planned, deletion, resolution, recentIDs = historyIDs(library)](SQLite::Database& db) {
            return ArchiveSync::applyPrivacyDeletion(db, deletion, *planned, recentIDs, resolution);
        };
        auto applying = store().archive().storedSyncTransaction(true, std::move(apply));
        const std::optional<bool> handled = co_await std::move(applying);
        // True asks for the plan to run as well. Without an archive result the optional is empty,
        // value_or gives false and the recent library gets its turn; a handled deletion returns
        // false instead.
        if (!handled.value_or(false))
            co_return true;
        store().sync().raiseHistoryRevision();
        // The archive has changed, so the imported count is brought up to date before the step
        // goes on.
        auto counting = store().sync().recountImported();
        co_await std::move(counting);
        co_return false;
    };
    Plan plan = [planned, deletion, inArchive, resolution](LibraryData& library) {
        HistorySync::applyPrivacy(library, *planned, deletion, inArchive, resolution);
    };
    auto stepping = storeStep(true, false, std::move(plan), std::move(archiveFirst));
    // Covers the recent library; the archive path has raised the revision itself.
    if (co_await std::move(stepping))
        store().sync().raiseHistoryRevision();
}

} // namespace cantomelle
