#pragma once

#include "store/CaptureResult.h"
#include "store/CaptureSyncOrigin.h"
#include "store/HistorySyncLink.h"
#include "store/LibraryData.h"
#include "sync/links/SyncPrivacyLocalResolution.h"
#include "sync/engine/SyncDeviceState.h"
#include "sync/links/HistoryRecordsApply.h"
#include "sync/links/KeptCopy.h"
#include "sync/links/LibrarySyncOutcome.h"
#include "sync/links/SyncLocalReview.h"

#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace SQLite {
class Database;
}

namespace cantomelle {

class ImportedHistory;

// The history sync bookkeeping of the imported-history archive: one history_sync row beside
// each archived dictation that takes part in sync. The functions taking a connection run
// inside a transaction of ImportedHistory::syncTransaction, on the archive's worker; the
// others open their own. Any failure there rolls the whole transaction back.
//
// Failures: ArchiveFailure (database) for SQL, a non-blob JSON column or a history row
// that disagrees with its capture; SyncFailureError; the JSON coders' errors.
struct ArchiveSync {
    // The decoded history_sync row of one capture.
    struct Metadata {
        CaptureSyncOrigin origin;
        // None until the capture has a sync baseline.
        std::optional<HistorySyncLink> link;
        // The capture has left this device while its bookkeeping remains.
        bool removed = false;

        bool operator==(const Metadata&) const = default;
    };

    // The store's check that it may show a capture, taken as a value on the main thread.
    using IsVisible = HistorySync::KeepTest;

    // A row that breaks the row rules is corruptSnapshot.
    static std::optional<Metadata> loadMetadata(SQLite::Database& db, const QUuid& id);
    // A library value holding at most this capture (its origin from the metadata) and its
    // link, checked with HistorySync::validateLinks.
    static LibraryData loadCapture(SQLite::Database& db, const QUuid& id, const std::optional<Metadata>& metadata);
    // Writes `updated` back where it differs from `loaded`, and the sync row whole. A change
    // of origin alone leaves the history row's bytes as they were.
    static void writeCaptureAndSyncRow(SQLite::Database& db, const LibraryData& updated, const LibraryData& loaded,
        const QUuid& id, const Metadata& metadata);
    // The ids among `ids` that have a sync row.
    static std::set<QUuid> syncedIDs(SQLite::Database& db, const std::set<QUuid>& ids);
    // The archive's row count, in a transaction of its own that also makes the sync table.
    static QCoro::Task<qint64> prepareAndCountHistory(ImportedHistory& archive, bool immediate);

    // Of archive rows read for a selection page, those that may be offered, carrying their
    // archive origin. A row changed since it was read is inconsistentRevision.
    static std::vector<CaptureResult> eligibleCapturesPage(SQLite::Database& db,
        const std::vector<CaptureResult>& captures, const std::set<QUuid>& recentIDs, const IsVisible& isVisible,
        const SyncDeviceState& state);
    // Stamps the chosen captures for sync and writes their rows; all or nothing.
    static void includeSelected(SQLite::Database& db, const std::vector<CaptureResult>& chosen,
        const std::set<QUuid>& recentIDs, const SyncDeviceState& state, const IsVisible& isVisible);

    // The operations on one dictation record below refuse a row of another account
    // (wrongAccount) and one also in the recent history or not enrolled here (conflictPending).
    // None, or false, without a sync row: the store then turns to its recent history.
    static std::optional<SyncLocalReview> reviewCapture(
        SQLite::Database& db, const SyncRecord& record, const SyncDeviceState& state, const std::set<QUuid>& recentIDs);
    // A download not permitted for a removed capture is disabled unless the record was purged.
    static bool applyRemoteRecord(SQLite::Database& db, const SyncRemoteAdoption& adoption,
        const SyncDeviceState& state, const std::set<QUuid>& recentIDs, const IsVisible& isVisible);
    static bool applyPrivacyDeletion(SQLite::Database& db, const SyncPrivacyDeletion& deletion,
        const SyncDeviceState& state, const std::set<QUuid>& recentIDs,
        const std::optional<SyncPrivacyLocalResolution>& resolution);

    // None for a row of another account.
    static std::optional<KeptCopy> reviewKeptCopy(SQLite::Database& db, const QUuid& recordID, const QUuid& accountID);
    // The kept copies after `cursor` ("archive:" and an id), by id text, at most `limit`.
    static std::vector<KeptCopy> keptCopiesQuery(
        SQLite::Database& db, const QUuid& accountID, const std::optional<QString>& cursor, int limit);
    // A limit outside 1 to 49 is invalidAction; no archive file, no copies.
    static QCoro::Task<std::vector<KeptCopy>> keptCopiesPage(
        ImportedHistory& archive, QUuid accountID, std::optional<QString> cursor, int limit);
    // A copy not from the archive, or no archive file, is missing; no row, or one of another
    // account, wrongAccount.
    static QCoro::Task<void> removeKeptCopy(ImportedHistory& archive, KeptCopy copy, QUuid accountID);

    static constexpr int kMostChangesPerCall = 64;
    // The archive's half of the history apply pass: the replica's dictation records that have
    // sync rows, by id text, at most 64 changes per call. Disabled while history sync is off;
    // nothing without an archive file. `state` is read on the archive's worker, uncopied: it
    // must outlive the task and stay unchanged until it ends.
    static QCoro::Task<LibrarySyncOutcome> applyHistoryRecords(
        ImportedHistory& archive, const SyncDeviceState& state, std::set<QUuid> recentIDs, IsVisible isVisible);
    static LibrarySyncOutcome applyHistoryRecordsIn(SQLite::Database& db, const SyncDeviceState& state,
        const std::set<QUuid>& recentIDs, const IsVisible& isVisible);
};

} // namespace cantomelle
