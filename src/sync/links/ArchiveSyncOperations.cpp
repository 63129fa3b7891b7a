/*
 * Carries out sync work on captures held in the archive, from single reviews and downloads to a
 * pass over the whole replica. The changing operations share one path: load the sync row, check
 * whose it is, load the capture as a small library value, let HistorySync change a copy, and write
 * the difference back. The functions that take a connection do the work, and the coroutines wrap
 * them in storedSyncTransaction and decide what a missing result means.
 */
#include "sync/links/ArchiveSync.h"

#include "runtime/JsonCoding.h"
#include "store/ArchiveConnection.h"
#include "store/ImportedHistory.h"
#include "syncrecords/SyncFailure.h"
#include "sync/links/HistoryAdoptionApply.h"
#include "sync/links/HistoryLocalReview.h"
#include "sync/links/HistoryPrivacyApply.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace cantomelle {

namespace {

// The join drops sync rows whose capture is no longer in the archive, and the casts let
// json_extract read the blob columns as text. The account must match in both baseline and origin,
// hence two bindings. Since 'archive:' is a constant prefix, comparing prefixed ids agrees with
// ordering by id: a cursor of 'archive:' plus the last id resumes just after that copy.
constexpr const char* kKeptCopyQuery
    = "SELECT history_sync.id FROM history_sync JOIN history ON history.id=history_sync.id WHERE "
      "json_extract(CAST(baseline AS TEXT),'$.privacyMarker.keptLocalCopy')=1 AND "
      "json_extract(CAST(baseline AS TEXT),'$.accountID')=? AND json_extract(CAST(origin AS TEXT),'$.accountID')=? AND "
      "('archive:' || history_sync.id)>? ORDER BY history_sync.id LIMIT ?";

// A record the archive holds for this device's account, enrolled here and not also in the
// recent history; else the record belongs to someone or something else.
void guardArchived(
    const ArchiveSync::Metadata& row, const QUuid& id, const SyncDeviceState& state, const std::set<QUuid>& recentIDs)
{
    // The account is tested first, so a foreign record reports wrongAccount even if it is also in
    // the recent history.
    if (row.origin.accountID != state.accountID())
        fail(SyncFailure::wrongAccount);
    if (recentIDs.contains(id) || !state.history.enrolled.contains(id))
        fail(SyncFailure::conflictPending);
}

} // namespace

std::optional<SyncLocalReview> ArchiveSync::reviewCapture(
    SQLite::Database& db, const SyncRecord& record, const SyncDeviceState& state, const std::set<QUuid>& recentIDs)
{
    const std::optional<Metadata> row = loadMetadata(db, record.id);
    if (!row)
        return std::nullopt;
    guardArchived(*row, record.id, state, recentIDs);
    return HistorySync::reviewCapture(loadCapture(db, record.id, row), record, state.accountID(), false);
}

bool ArchiveSync::applyRemoteRecord(SQLite::Database& db, const SyncRemoteAdoption& adoption,
    const SyncDeviceState& state, const std::set<QUuid>& recentIDs, const IsVisible& isVisible)
{
    const QUuid& id = adoption.recordID;
    const std::optional<Metadata> row = loadMetadata(db, id);
    if (!row)
        return false;
    guardArchived(*row, id, state, recentIDs);
    // Comparing with true makes a permission that is not set count as refused.
    const bool permitsDownload = adoption.permitsDeviceDownload == true;
    if (!permitsDownload && row->removed) {
        // A record missing from the replica is treated like one that is not purged: without
        // permission to download, the removed capture stays as it is.
        const auto record = state.replica.records.find(id);
        if (record == state.replica.records.end() || !record->second.isPurged())
            fail(SyncFailure::disabled);
    }
    const LibraryData loaded = loadCapture(db, id, row);
    LibraryData updated = loaded;
    Metadata written = *row;
    // applyAdoption must stay on the left of the &&: it makes the change to the copy, and with the
    // operands swapped it would not run at all when the download is not permitted. The removed
    // flag is cleared only if it succeeds and the download is permitted.
    if (HistorySync::applyAdoption(updated, state, adoption, false, isVisible) && permitsDownload)
        written.removed = false;
    writeCaptureAndSyncRow(db, updated, loaded, id, written);
    // True tells the caller that the archive holds this record, not that anything changed.
    return true;
}

bool ArchiveSync::applyPrivacyDeletion(SQLite::Database& db, const SyncPrivacyDeletion& deletion,
    const SyncDeviceState& state, const std::set<QUuid>& recentIDs,
    const std::optional<SyncPrivacyLocalResolution>& resolution)
{
    const QUuid& id = deletion.recordID;
    const std::optional<Metadata> row = loadMetadata(db, id);
    if (!row)
        return false;
    guardArchived(*row, id, state, recentIDs);
    const LibraryData loaded = loadCapture(db, id, row);
    LibraryData updated = loaded;
    HistorySync::applyPrivacy(updated, state, deletion, false, resolution);
    // The row goes back as it was loaded, so a privacy deletion leaves the removed flag alone.
    writeCaptureAndSyncRow(db, updated, loaded, id, *row);
    return true;
}

std::optional<KeptCopy> ArchiveSync::reviewKeptCopy(SQLite::Database& db, const QUuid& recordID, const QUuid& accountID)
{
    const std::optional<Metadata> row = loadMetadata(db, recordID);
    if (!row || row->origin.accountID != accountID)
        return std::nullopt;
    return HistorySync::keptCopy(loadCapture(db, recordID, row), recordID, accountID, KeptCopy::Source::archive);
}

std::vector<KeptCopy> ArchiveSync::keptCopiesQuery(
    SQLite::Database& db, const QUuid& accountID, const std::optional<QString>& cursor, int limit)
{
    std::vector<KeptCopy> copies;
    withArchiveErrors([&] {
        SQLite::Statement query(db, kKeptCopyQuery);
        // SQL compares the account as text, so it must be spelled as in the stored JSON, letter
        // case included.
        const std::string account = uuidString(accountID).toStdString();
        query.bind(1, account);
        query.bind(2, account);
        // No cursor binds as empty text, which sorts before any prefixed id, so the listing starts
        // at the first copy.
        query.bind(3, cursor.value_or(QString()).toStdString());
        query.bind(4, qint32(limit));
        while (query.executeStep()) {
            const SQLite::Column column = query.getColumn(0);
            const std::optional<QUuid> id
                = column.isNull() ? std::nullopt : parseUuid(QString::fromUtf8(column.getText()));
            // One unreadable id fails the whole page; skipping it would hide a damaged row.
            if (!id)
                throw ArchiveFailure(ArchiveError::database);
            const std::optional<Metadata> row = loadMetadata(db, *id);
            if (!row)
                continue;
            // The query only finds candidates, and the decoded capture decides. A page can
            // therefore hold fewer copies than the limit although more follow.
            std::optional<KeptCopy> copy
                = HistorySync::keptCopy(loadCapture(db, *id, row), *id, accountID, KeptCopy::Source::archive);
            if (copy)
                copies.push_back(std::move(*copy));
        }
    });
    return copies;
}

QCoro::Task<std::vector<KeptCopy>> ArchiveSync::keptCopiesPage(
    ImportedHistory& archive, QUuid accountID, std::optional<QString> cursor, int limit)
{
    // This runs inside a coroutine, so the failure reaches the caller when the task is awaited,
    // not at the call.
    if (limit < 1 || limit > 49)
        fail(SyncFailure::invalidAction);
    auto query = [accountID, cursor = std::move(cursor), limit](
                     SQLite::Database& db) { return keptCopiesQuery(db, accountID, cursor, limit); };
    auto page = archive.storedSyncTransaction(false, std::move(query));
    std::optional<std::vector<KeptCopy>> copies = co_await std::move(page);
    co_return copies.value_or(std::vector<KeptCopy> {});
}

QCoro::Task<void> ArchiveSync::removeKeptCopy(ImportedHistory& archive, KeptCopy copy, QUuid accountID)
{
    if (copy.source != KeptCopy::Source::archive)
        fail(SyncFailure::missing);
    auto remove = [copy, accountID](SQLite::Database& db) {
        const std::optional<Metadata> row = loadMetadata(db, copy.recordID);
        if (!row || row->origin.accountID != accountID)
            fail(SyncFailure::wrongAccount);
        const LibraryData loaded = loadCapture(db, copy.recordID, row);
        LibraryData updated = loaded;
        HistorySync::removeKeptCopy(updated, copy, accountID);
        writeCaptureAndSyncRow(db, updated, loaded, copy.recordID, *row);
        return true;
    };
    auto removal = archive.storedSyncTransaction(true, std::move(remove));
    // This tests whether a result came back at all; the lambda's true only marks that it ran. Here
    // no result is a failure, whereas keptCopiesPage turns it into an empty list.
    if (!co_await std::move(removal))
        fail(SyncFailure::missing);
}

LibrarySyncOutcome ArchiveSync::applyHistoryRecordsIn(
    SQLite::Database& db, const SyncDeviceState& state, const std::set<QUuid>& recentIDs, const IsVisible& isVisible)
{
    state.validate();
    std::set<QUuid> replicaIDs;
    for (const auto& [id, record] : state.replica.records)
        replicaIDs.insert(id);
    // Looked up in one call, so records without a sync row are passed over below without a load of
    // their own.
    const std::set<QUuid> synced = syncedIDs(db, replicaIDs);
    LibrarySyncOutcome outcome;
    // The replica's map is ordered as the identifiers' upper-case texts are.
    for (const auto& [id, record] : state.replica.records) {
        // The count is tested between records: at 63 another is taken, at 64 the pass stops. No
        // position is kept, so the next call starts from the first record again and moves on only
        // because records already applied no longer count as changes.
        if (outcome.changed >= kMostChangesPerCall)
            break;
        if (!synced.contains(id) || record.kind != SyncValue::Kind::dictation)
            continue;
        const std::optional<Metadata> row = loadMetadata(db, id);
        // Unlike guardArchived, this skips a foreign row, since one such row must not roll back
        // the work done for the others.
        if (!row || row->origin.accountID != state.accountID())
            continue;
        if (recentIDs.contains(id)) {
            // A capture in both places is reported and left unchanged in the archive.
            outcome.conflicts.insert(id);
            continue;
        }
        const LibraryData loaded = loadCapture(db, id, row);
        if (row->removed && !record.isPurged())
            continue;
        // Neither capture nor link is left, so the row is only marked as removed. Passing the same
        // value twice means that no capture difference is written, and the record does not count
        // towards the 64.
        if (loaded.history.empty() && loaded.localHistorySyncLinks.empty()) {
            Metadata gone = *row;
            gone.removed = true;
            writeCaptureAndSyncRow(db, loaded, loaded, id, gone);
            continue;
        }
        LibraryData updated = loaded;
        // loadCapture has checked the value's links, and the state was checked above.
        const LibrarySyncOutcome applied
            = HistorySync::applyCheckedArchiveRecords(updated, state, { id }, {}, isVisible);
        // A record that is already up to date costs no write.
        if (!(updated == loaded))
            writeCaptureAndSyncRow(db, updated, loaded, id, *row);
        outcome.changed += applied.changed;
        outcome.conflicts.insert(applied.conflicts.begin(), applied.conflicts.end());
    }
    return outcome;
}

QCoro::Task<LibrarySyncOutcome> ArchiveSync::applyHistoryRecords(
    ImportedHistory& archive, const SyncDeviceState& state, std::set<QUuid> recentIDs, IsVisible isVisible)
{
    if (!state.enabledScopes.contains(SyncScope::history))
        fail(SyncFailure::disabled);
    const SyncDeviceState* read = &state;
    auto apply = [read, recentIDs = std::move(recentIDs), isVisible = std::move(isVisible)](
                     SQLite::Database& db) { return applyHistoryRecordsIn(db, *read, recentIDs, isVisible); };
    auto pass = archive.storedSyncTransaction(true, std::move(apply));
    std::optional<LibrarySyncOutcome> outcome = co_await std::move(pass);
    co_return outcome.value_or(LibrarySyncOutcome {});
}

} // namespace cantomelle
