#pragma once

#include "runtime/CancelToken.h"
#include "personalize/WritingPreferenceStore.h"
#include "store/LibraryData.h"
#include "store/LibraryStore.h"
#include "sync/client/SyncClientStaging.h"
#include "sync/client/SyncPrivacyLocalResolution.h"
#include "sync/engine/SyncDeviceState.h"
#include "sync/links/HistoryPending.h"
#include "sync/links/HistorySelectionReview.h"
#include "sync/links/HistoryVisibility.h"
#include "sync/links/KeptCopy.h"
#include "sync/links/LibrarySyncOutcome.h"

#include <QPointer>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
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
    // The replica's dictation records brought onto the archive, then the recent history.
    QCoro::Task<LibrarySyncOutcome> reconcileHistory(std::shared_ptr<SyncClient> client, CancelToken token = {});

    // Selection. One page of the recent dictations the user may add to history sync.
    QCoro::Task<HistorySelectionReview> reviewRecentSelection(
        qint64 offset, std::shared_ptr<SyncClient> client, CancelToken token = {});

    // Kept copies of the library, the recent history and the archive after `cursor`, by key,
    // at most `limit` (1 to 49, else invalidAction).
    QCoro::Task<std::vector<KeptCopy>> keptCopiesPage(QUuid accountID, std::optional<QString> cursor, int limit);
    // Deletes the kept item from this device; refused when it is no longer the copy listed.
    QCoro::Task<void> removeKeptCopy(KeptCopy copy, QUuid accountID);

    // What the store would show of the history, taken now: an unreadable privacy record
    // accepts nothing, as the store's own rule does.
    static HistoryVisibility visibilityOf(const LibraryStore& store);

private:
    // Changes the step's library on a worker.
    using Plan = std::function<void(LibraryData& library)>;
    // Runs on the main thread over the step's library before the plan, inside the store's turn.
    using Prepare = std::function<QCoro::Task<void>(const LibraryData& library)>;

    LibraryStore& store() const;
    // The store's step: the write turn, `prepare`, `plan` on a worker, then the publish of what
    // it changed (none when nothing did), the writes and the flush. True when it published.
    QCoro::Task<bool> storeStep(bool force, bool withSpellings, Plan plan, Prepare prepare = {});
    // The library as the store's file holds it, read in the store's turn; nothing is written.
    QCoro::Task<LibraryData> snapshot(bool force, bool withSpellings);

    QPointer<LibraryStore> m_store;
};

} // namespace cantomelle
