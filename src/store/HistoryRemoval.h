#pragma once

#include "store/CaptureResult.h"
#include "store/HistoryRetention.h"
#include "store/HistorySyncLink.h"
#include "store/ImportedHistory.h"
#include "store/LibraryState.h"
#include "store/LibraryWrites.h"

#include <QUuid>

#include <qcoro/qcorotask.h>

#include <map>
#include <optional>
#include <vector>

namespace cantomelle {

// Removal and retention of the history: in the library, its checkpoint and the archive.
// Each request is recorded in the privacy file before any history is touched. Main thread only.
class HistoryRemoval {
public:
    HistoryRemoval(LibraryState& state, LibraryWrites& writes, ImportedHistory& archive);

    QCoro::Task<void> applyRetentionAndPendingRemovals(double now);
    // The removals the privacy record asks for and the retention's, in the library and its
    // checkpoint, in the caller's turn.
    QCoro::Task<void> applyRetentionInTurn(double now);

    // Each holds `libraryBusy` throughout and refuses with LibraryError::unavailable while busy.
    QCoro::Task<void> setHistoryRetention(HistoryRetention retention);
    // Without an id, the whole history.
    QCoro::Task<void> removeHistory(std::optional<QUuid> id);
    QCoro::Task<void> retryHistoryRemoval(double now);
    // The pass itself, for callers that already hold `libraryBusy`.
    QCoro::Task<void> finishHistoryRemoval(double now);
    // Active links of the given dictations are to be deleted on every device too.
    static void markHistoryLinksDeleteEverywhere(
        const std::vector<QUuid>& ids, std::map<QUuid, HistorySyncLink>& links);
    // The history that the retention keeps now; throws LibraryStoreError (unavailable) while
    // the history is hidden or blocked.
    SharedList<CaptureResult> retainedHistory() const;

private:
    void markPendingRemovalLinks();
    // What a removal or retention change asks for; recorded in the write's turn.
    struct HistoryRequest {
        std::optional<HistoryRetention> retention;
        bool removeAll = false;
        std::optional<QUuid> removeID;
    };
    QCoro::Task<void> recordHistoryRequest(HistoryRequest request);
    QCoro::Task<qint64> removeFromArchive(double now);
    QCoro::Task<void> removeWriteLeftoversInTurn();
    QCoro::Task<void> removeRevokedCheckpoint(double now);

    LibraryState& m_state;
    LibraryWrites& m_writes;
    ImportedHistory& m_archive;
    // The history was pruned in memory and the file still holds the removed entries.
    bool m_historyWritePending = false;
};

} // namespace cantomelle
