#pragma once

#include "runtime/CancelToken.h"
#include "personalize/WritingPreferenceStore.h"
#include "store/LibraryData.h"
#include "store/LibraryStore.h"
#include "sync/client/SyncClientStaging.h"
#include "sync/links/SyncPrivacyLocalChoice.h"
#include "sync/links/SyncPrivacyLocalResolution.h"
#include "sync/client/SyncPrivacyLocalReview.h"
#include "syncrecords/SyncCoding.h"
#include "sync/engine/SyncDeviceState.h"
#include "syncrecords/SyncRecord.h"
#include "sync/links/HistoryPending.h"
#include "sync/links/HistorySelectionReview.h"
#include "sync/links/HistoryVisibility.h"
#include "sync/links/KeptCopy.h"
#include "sync/links/LibrarySyncOutcome.h"
#include "sync/links/SyncConflictReview.h"
#include "sync/links/SyncLocalReview.h"

#include <QPointer>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace cantomelle {

class SyncClient;

// The library store's side of sync, over a store it does not own. Every operation that
// changes the library is one fenced update of the client's state whose turn encloses, in this
// order, the store's write turn (from the reload to the flush), the planner on a worker over
// the store's snapshot, the publish and the library's write and flush, and only then the
// state's write: a failed store step leaves the state as it was, and a step refused because
// the library changed meanwhile runs again at the next pass. Archive work takes the archive's
// turn inside the store's. Operations on the history hold the store's busy flag throughout.
// LibraryStoreError(unavailable) once the store is gone. Main thread only.
class StoreSyncHandoff {
public:
    explicit StoreSyncHandoff(QPointer<LibraryStore> store);

    // Library records. The replica's library records brought into the library file.
    QCoro::Task<LibrarySyncOutcome> applyLibraryRecords(std::shared_ptr<SyncClient> client, CancelToken token = {});
    // The account's library items staged as puts and deletions; items without a link get one.
    // With `writing`, the writing style too when it is this device's to send; a style that
    // cannot be read is left out and logged, and the rest is staged all the same.
    QCoro::Task<SyncStaging::LibraryStaging> stageLibrary(std::shared_ptr<SyncClient> client,
        std::optional<WritingPreferenceStore> writing = std::nullopt, CancelToken token = {});

    // One remote library record the user adopted in a conflict, written into the library as
    // `state` records it; the caller records the adoption in that state only after this
    // returned. A server-side privacy deletion of a library record, or the user's local
    // resolution of it, likewise. Both run inside the caller's update of `state`, which stays
    // untouched until they return.
    QCoro::Task<void> applyLibraryAdoption(const SyncDeviceState& state, SyncRemoteAdoption adoption);
    QCoro::Task<void> adoptRemoteLibraryChanges(const SyncDeviceState& state, SyncPrivacyDeletion deletion,
        std::optional<SyncPrivacyLocalResolution> resolution);

    // History records. New dictations that reached the disk, staged for upload.
    QCoro::Task<int> stageNewDictations(std::shared_ptr<SyncClient> client, CancelToken token = {});
    // Edited synced dictations still to be sent, those the store would not show left out.
    QCoro::Task<std::vector<HistorySync::PendingUpload>> pendingHistoryUploads();
    // Synced dictations the user removed from the history to be deleted everywhere, by
    // record id, over the library as its file holds it; unavailable while the store is busy.
    QCoro::Task<std::vector<HistorySync::EverywhereDeletion>> removedCaptureLinks();
    // The removals above, and the edits of `pendingHistoryUploads`, each staged in one fenced
    // update of the state; the history scope is required before the library is read.
    QCoro::Task<int> stageHistoryRemovals(std::shared_ptr<SyncClient> client, CancelToken token = {});
    QCoro::Task<int> stageHistoryEdits(std::shared_ptr<SyncClient> client, CancelToken token = {});
    // The replica's dictation records brought onto the archive, then the recent history.
    QCoro::Task<LibrarySyncOutcome> reconcileHistory(std::shared_ptr<SyncClient> client, CancelToken token = {});

    // Conflicts on one dictation record. Each runs in the store's busy bracket, requires the
    // replica to hold the record as a dictation (missing) and asks the archive whether it holds
    // the capture before its fenced step; the capture is then reviewed or changed where it
    // lives, the archive's row first.
    // This device's side of the record, over `state`.
    QCoro::Task<SyncLocalReview> historyLocalReview(const SyncDeviceState& state, SyncRecord record, bool inArchive);
    QCoro::Task<SyncConflictReview> historyConflictReview(
        std::shared_ptr<SyncClient> client, QUuid recordID, CancelToken token = {});
    // Takes the account's copy: the adoption is recorded, then written into the capture and
    // completed in the state.
    QCoro::Task<SyncRemoteAdoption> adoptHistoryConflictCloud(
        std::shared_ptr<SyncClient> client, SyncConflictReview review, CancelToken token = {});
    // Keeps this device's copy, staged over the reviewed record.
    QCoro::Task<void> resolveHistoryConflictUseLocal(
        std::shared_ptr<SyncClient> client, SyncConflictReview review, CancelToken token = {});
    // One adopted remote dictation record written into its capture as `state` records it;
    // `inArchive` says whether the archive holds a capture of that id. The caller completes
    // the adoption in that state only after this returned.
    QCoro::Task<void> applyHistoryAdoption(const SyncDeviceState& state, SyncRemoteAdoption adoption, bool inArchive);
    // `applyHistoryAdoption` and the adoption's completion in one fenced update of the state.
    QCoro::Task<void> adoptHistoryRecordFenced(
        std::shared_ptr<SyncClient> client, SyncRemoteAdoption adoption, CancelToken token = {});
    // Missing unless the replica holds the record as a dictation.
    static void requireReplicaDictation(const SyncDeviceState& state, const QUuid& recordID);

    // Server-side deletions of dictation records, in the busy bracket. The review of this
    // device's copy; the deletion carried out without a choice (its entry leaves the state
    // once the replica shows it); the user's keep-or-remove choice carried out.
    QCoro::Task<SyncPrivacyLocalReview> reviewHistoryPrivacyLocal(
        std::shared_ptr<SyncClient> client, SyncPrivacyDeletion deletion, CancelToken token = {});
    QCoro::Task<void> applyHistoryPrivacyDeletion(
        std::shared_ptr<SyncClient> client, SyncPrivacyDeletion deletion, CancelToken token = {});
    QCoro::Task<void> resolveHistoryPrivacyLocal(std::shared_ptr<SyncClient> client, SyncPrivacyLocalReview review,
        SyncPrivacyLocalChoice choice, CancelToken token = {});
    // The write step of the two: the archive's row first, else the recent history.
    QCoro::Task<void> applyHistoryPrivacy(const SyncDeviceState& state, SyncPrivacyDeletion deletion, bool inArchive,
        std::optional<SyncPrivacyLocalResolution> resolution);

    // Selection. One page of the recent dictations the user may add to history sync.
    QCoro::Task<HistorySelectionReview> reviewRecentSelection(
        qint64 offset, std::shared_ptr<SyncClient> client, CancelToken token = {});
    // One page of the archive's dictations, read from `offset` (0 to 200,000, else unavailable).
    QCoro::Task<HistorySelectionReview> reviewArchiveSelection(
        qint64 offset, std::shared_ptr<SyncClient> client, CancelToken token = {});
    // Stamps the chosen captures of a page for sync and stages them, all or nothing, in one
    // fenced update; a page of the other source is invalidAction, a chosen recent capture
    // imported into the archive meanwhile inconsistentRevision.
    QCoro::Task<void> includeRecentSelection(std::shared_ptr<SyncClient> client, HistorySelectionReview review,
        sync::UuidSet chosen, CancelToken token = {});
    QCoro::Task<void> includeArchiveSelection(std::shared_ptr<SyncClient> client, HistorySelectionReview review,
        sync::UuidSet chosen, CancelToken token = {});

    // Kept copies of the library, the recent history and the archive after `cursor`, by key,
    // at most `limit` (1 to 49, else invalidAction).
    QCoro::Task<std::vector<KeptCopy>> keptCopiesPage(QUuid accountID, std::optional<QString> cursor, int limit);
    // The copy as it stands now, or none once the item is no longer a kept copy.
    QCoro::Task<std::optional<KeptCopy>> refreshKeptCopy(KeptCopy copy, QUuid accountID);
    // Deletes the kept item from this device; refused when it is no longer the copy listed.
    QCoro::Task<void> removeKeptCopy(KeptCopy copy, QUuid accountID);

    // What the store would show of the history, taken now: an unreadable privacy record
    // accepts nothing, as the store's own rule does.
    static HistoryVisibility visibilityOf(const LibraryStore& store);

private:
    // Changes the step's library on a worker.
    using Plan = std::function<void(LibraryData& library)>;
    // Runs on the main thread over the step's library before the plan, inside the store's turn;
    // false ends the step there (the archive took the record), with nothing written.
    using Prepare = std::function<QCoro::Task<bool>(const LibraryData& library)>;

    LibraryStore& store() const;
    static std::set<QUuid> historyIDs(const LibraryData& library);
    // The store's step: the write turn, `prepare`, `plan` on a worker, then the publish of what
    // it changed (none when nothing did), the writes and the flush. True when it published.
    QCoro::Task<bool> storeStep(bool force, bool withSpellings, Plan plan, Prepare prepare = {});
    // The library as the store's file holds it, read in the store's turn; nothing is written.
    QCoro::Task<LibraryData> snapshot(bool force, bool withSpellings);
    // Whether the archive holds a capture of the record; checks cancellation after.
    QCoro::Task<bool> archiveHolds(QUuid recordID, CancelToken token);
    // The adoption written into its capture and completed, in one fenced update of the state.
    QCoro::Task<void> adoptInUpdate(
        std::shared_ptr<SyncClient> client, SyncRemoteAdoption adoption, bool inArchive, CancelToken token);

    QPointer<LibraryStore> m_store;
};

} // namespace cantomelle
