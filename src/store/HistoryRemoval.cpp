/*
 * Removes history entries from the library, its checkpoint and the archive. A request is first
 * merged into the privacy record on disk; finishHistoryRemoval then prunes the library and the
 * checkpoint in one write turn, deletes from the archive without a turn, and takes a second turn
 * to tidy up and clear the requests. They are cleared only after the removals went through, so a
 * pass that fails halfway can be repeated from the record. The public operations share the busy
 * flag in LibraryState, while the write turns keep the file writes in order.
 */
#include "store/HistoryRemoval.h"

#include "runtime/Background.h"
#include "runtime/Clock.h"
#include "store/LibraryStoreError.h"
#include "store/LibraryStoreMessages.h"

#include <QScopeGuard>

namespace cantomelle {

namespace {

LibraryStoreError unavailable()
{
    return LibraryStoreError(LibraryError::unavailable);
}

// The retention does not count as pending: it stays in force after a pass, while the requests are
// cleared.
bool removalPending(const HistoryPrivacy& privacy)
{
    return privacy.deleteAll || !privacy.deletedIDs.empty();
}

std::vector<QUuid> historyIDs(const SharedList<CaptureResult>& history)
{
    std::vector<QUuid> ids;
    ids.reserve(history.size());
    for (const CaptureResult& capture : history)
        ids.push_back(capture.id);
    return ids;
}

} // namespace

HistoryRemoval::HistoryRemoval(LibraryState& state, LibraryWrites& writes, ImportedHistory& archive)
    : m_state(state), m_writes(writes), m_archive(archive)
{
}

void HistoryRemoval::markHistoryLinksDeleteEverywhere(
    const std::vector<QUuid>& ids, std::map<QUuid, HistorySyncLink>& links)
{
    for (const QUuid& id : ids) {
        const auto link = links.find(id);
        // An id without a link, or with one already deleted or purged, is passed over without an
        // error.
        if (link != links.end() && link->second.state == HistorySyncLink::State::active)
            link->second.deleteEverywhere = true;
    }
}

QCoro::Task<void> HistoryRemoval::applyRetentionAndPendingRemovals(double now)
{
    if (m_writes.closing())
        throw LibraryStoreError(LibraryError::unavailable);
    // The turn is held until the coroutine ends, so it covers the prune and each write that
    // follows from it.
    const SerialQueue::Turn turn = co_await m_writes.take();
    co_await applyRetentionInTurn(now);
}

QCoro::Task<void> HistoryRemoval::applyRetentionInTurn(double now)
{
    // What to remove follows from the history and the privacy record together, so the pass refuses
    // when either is marked unreadable.
    if (!m_state.readable || !m_state.privacyReadable)
        throw LibraryStoreError(LibraryError::unavailable);
    // Read once, so that the marking, the commit, the checkpoint and the clearing below all follow
    // the same answer across the awaits.
    const bool removalsPending = m_state.privacy.deleteAll || !m_state.privacy.deletedIDs.empty();
    try {
        // The requested ids are entered even when the library has no such entry, since the
        // dictation may be only in the checkpoint or the archive.
        m_state.revokedHistory.insert(m_state.privacy.deletedIDs.begin(), m_state.privacy.deletedIDs.end());
        for (const CaptureResult& capture : m_state.data.history) {
            if (m_state.prunes(capture, now)) {
                m_state.revokedHistory.insert(capture.id);
                // Set before the write and cleared only after it succeeds. After a failed commit
                // the history in memory has nothing left to prune, and this flag alone makes the
                // next retention pass write the file.
                m_historyWritePending = true;
            }
        }

        // Must come before the prune, because a delete-all takes its ids from the history still in
        // memory.
        if (removalsPending)
            markPendingRemovalLinks();
        if (m_historyWritePending || removalsPending) {
            // The pruned history stays in memory even when the commit fails.
            m_state.setHistory(m_state.pruneByRetention(std::move(m_state.data.history), now));
            co_await m_writes.writeLibraryInTurn(std::make_shared<const LibraryData>(m_state.data));
            m_historyWritePending = false;
        }

        // With the retention at forever and no request, nothing here could revoke the checkpoint,
        // so it is not even read.
        if ((removalsPending || m_state.privacy.retention != HistoryRetention::forever)
            && LibraryFiles::exists(m_writes.files().pending()))
            co_await removeRevokedCheckpoint(now);

        // Without an archive file nothing more is to be removed, so the requests end here and only
        // the retention is kept. With one, they stay on record until finishHistoryRemoval has been
        // through the archive.
        if (removalsPending && !LibraryFiles::exists(m_writes.files().archive()))
            co_await m_writes.writeHistoryPrivacyInTurn(HistoryPrivacy { m_state.privacy.retention, false, {} });
    } catch (const LibraryStoreError&) {
        m_state.setHistoryError(LibraryStoreMessages::removalUnfinished());
        throw;
    }
    m_state.setHistoryError(std::nullopt);
}

void HistoryRemoval::markPendingRemovalLinks()
{
    // Again here, in the commit that prunes: a request whose marks were lost with the process
    // (killed after the request's write) still deletes the synced copies. Never for retention.
    std::vector<QUuid> ids(m_state.privacy.deletedIDs.begin(), m_state.privacy.deletedIDs.end());
    // An id can end up in the list twice, which is harmless since marking only sets a flag.
    if (m_state.privacy.deleteAll) {
        for (const CaptureResult& capture : m_state.data.history)
            ids.push_back(capture.id);
    }
    markHistoryLinksDeleteEverywhere(ids, m_state.data.localHistorySyncLinks);
}

// Merges the request into the record; what it leaves unset keeps its present value. With sevenDays
// and one pending id on record, a request to remove a second id writes sevenDays and two ids. The
// turn ends on return, before finishHistoryRemoval takes its own.
QCoro::Task<void> HistoryRemoval::recordHistoryRequest(HistoryRequest request)
{
    // Made from the record as it is when the write's turn comes, so that no earlier request
    // written meanwhile is lost.
    const SerialQueue::Turn turn = co_await m_writes.take();
    HistoryPrivacy next = m_state.privacy;
    if (request.retention)
        next.retention = *request.retention;
    if (request.removeAll)
        next.deleteAll = true;
    if (request.removeID)
        next.deletedIDs.insert(*request.removeID);
    co_await m_writes.writeHistoryPrivacyInTurn(std::move(next));
}

QCoro::Task<void> HistoryRemoval::setHistoryRetention(HistoryRetention retention)
{
    if (m_state.libraryBusy || m_writes.closing())
        throw unavailable();
    // Busy from the record's write on: a second request made meanwhile could otherwise write
    // a record that lacks this one.
    m_state.setLibraryBusy(true);
    // Clears the busy flag on a throw from either step as well as on return.
    const auto release = qScopeGuard([this] { m_state.setLibraryBusy(false); });
    co_await recordHistoryRequest(HistoryRequest { retention, false, std::nullopt });
    co_await finishHistoryRemoval(Clock::current().date());
}

QCoro::Task<void> HistoryRemoval::removeHistory(std::optional<QUuid> id)
{
    if (m_state.libraryBusy || m_writes.closing())
        throw unavailable();
    m_state.setLibraryBusy(true);
    const auto release = qScopeGuard([this] { m_state.setLibraryBusy(false); });
    // A missing id becomes removeAll, so exactly one of removeAll and removeID is in effect.
    co_await recordHistoryRequest(HistoryRequest { std::nullopt, !id, id });
    // Marked only once the request is on disk: a mark without its request would reach the
    // file with the next write and delete a copy that the user still keeps.
    markHistoryLinksDeleteEverywhere(
        id ? std::vector<QUuid> { *id } : historyIDs(m_state.data.history), m_state.data.localHistorySyncLinks);
    m_state.dataChanged();
    co_await finishHistoryRemoval(Clock::current().date());
}

// Makes no new request: the pass works from the privacy record as it stands and from any library
// write still owed.
QCoro::Task<void> HistoryRemoval::retryHistoryRemoval(double now)
{
    if (m_state.libraryBusy || m_writes.closing())
        throw unavailable();
    m_state.setLibraryBusy(true);
    const auto release = qScopeGuard([this] { m_state.setLibraryBusy(false); });
    co_await finishHistoryRemoval(now);
}

QCoro::Task<void> HistoryRemoval::finishHistoryRemoval(double now)
{
    qint64 countBefore = 0;
    // Kept whole rather than read into identifiers: a copy of the list shares its records, and
    // comparing it with the list afterwards skips what both still share.
    SharedList<CaptureResult> historyBefore;
    bool errorBefore = false;
    bool pendingBefore = false;
    try {
        {
            // The inner braces give the turn back before the archive work, so other writes can go
            // ahead meanwhile. Held any longer, it would also block the second take below.
            const SerialQueue::Turn turn = co_await m_writes.take();
            // In the turn: after the launch has read the history, and after every write before.
            countBefore = m_state.importedCount;
            historyBefore = m_state.data.history;
            // Both must be noted before the pass, which clears them when it succeeds.
            errorBefore = m_state.historyError.has_value();
            pendingBefore = removalPending(m_state.privacy);
            co_await applyRetentionInTurn(now);
        }
        const qint64 removed = co_await removeFromArchive(now);
        {
            const SerialQueue::Turn turn = co_await m_writes.take();
            co_await removeWriteLeftoversInTurn();
            // Comes after the archive removal, so that a failure there leaves the requests on disk
            // for a retry. Nothing is pending any more when applyRetentionInTurn found no archive
            // file and cleared them itself.
            if (removalPending(m_state.privacy))
                co_await m_writes.writeHistoryPrivacyInTurn(HistoryPrivacy { m_state.privacy.retention, false, {} });
        }
        const qint64 count = co_await m_archive.storedCount();
        m_state.setImportedCount(count);
        // Only ids and their places are compared; a text edited during the pass does not count as
        // a change here.
        const bool sameHistory = m_state.data.history.matchesPlaceByPlace(
            historyBefore, [](const CaptureResult& a, const CaptureResult& b) { return a.id == b.id; });
        // Clearing an error or a request is a change too: with 0 removed, 12 stored before and
        // after and the same history, the revision still rises if an error stood before.
        const bool unchanged = removed == 0 && count == countBefore && sameHistory && !errorBefore && !pendingBefore;
        if (!unchanged)
            m_state.raiseHistoryRevision();
    } catch (...) {
        m_state.setHistoryError(LibraryStoreMessages::removalPassUnfinished());
        throw;
    }
    m_state.setHistoryError(std::nullopt);
}

QCoro::Task<qint64> HistoryRemoval::removeFromArchive(double now)
{
    // A copy, since the loop awaits between removals and must not walk a set that could change
    // meanwhile.
    const HistoryPrivacy privacy = m_state.privacy;
    if (privacy.deleteAll)
        co_return co_await m_archive.remove(std::nullopt, std::nullopt);
    qint64 removed = 0;
    for (const QUuid& id : privacy.deletedIDs)
        removed += co_await m_archive.remove(id, std::nullopt);
    // Runs after the removals by id, so a row that is both named and too old is counted once. A
    // row created exactly at the cutoff stays, as in keeps().
    if (const auto before = cutoff(privacy.retention, now))
        removed += co_await m_archive.remove(std::nullopt, *before);
    co_return removed;
}

QCoro::Task<void> HistoryRemoval::removeWriteLeftoversInTurn()
{
    // In the write's turn, so that no write of the store has a temporary file open.
    auto remove = [files = m_writes.files()] { return files.removeWriteLeftovers(); };
    // The worker gets its own copy of the files object; the failure comes back as a value and is
    // thrown here, after the await.
    Result<void, FileError> removed = co_await runInBackground(std::move(remove));
    if (!removed)
        throw LibraryStoreError(removed.error());
}

// Leaves the state as it is: entries that have grown too old since the last pass are left out of
// the result, though still in memory.
SharedList<CaptureResult> HistoryRemoval::retainedHistory() const
{
    if (!m_state.readable || !m_state.privacyReadable || m_state.historyError || m_state.error)
        throw unavailable();
    return m_state.pruneByRetention(m_state.data.history, Clock::current().date());
}

// Judges and deletes the checkpoint in the background from copies of the files object and the
// record; m_state is touched only after the await.
QCoro::Task<void> HistoryRemoval::removeRevokedCheckpoint(double now)
{
    struct Revoked {
        std::optional<QUuid> id;
        bool removed = false;
        std::optional<LibraryStoreError> failed;
    };
    auto revoke = [files = m_writes.files(), privacy = m_state.privacy, now] {
        Revoked revoked;
        try {
            if (privacy.deleteAll) {
                // A delete-all needs no verdict on the checkpoint, so its id is noted only if it
                // can be read. The other branch cannot decide without the contents.
                if (const auto held = LibraryWrites::tryReadCheckpoint(files))
                    revoked.id = held->id;
            } else {
                const CaptureResult held = LibraryWrites::readCheckpoint(files);
                // The checkpoint stays only when it is neither named by a request nor older than
                // the retention allows.
                if (!privacy.deletedIDs.contains(held.id) && keeps(privacy.retention, held, now))
                    return revoked;
                revoked.id = held.id;
            }
            LibraryWrites::deleteCheckpoint(files);
            revoked.removed = true;
        } catch (const LibraryStoreError& error) {
            // Returned rather than thrown, so that an id read before a failed delete still reaches
            // revokedHistory.
            revoked.failed = error;
        }
        return revoked;
    };
    const Revoked revoked = co_await runInBackground(std::move(revoke));
    if (revoked.id)
        m_state.revokedHistory.insert(*revoked.id);
    if (revoked.failed)
        throw *revoked.failed;
    // Set only once the delete went through; a checkpoint that was kept leaves the flag as it was.
    if (revoked.removed)
        m_state.recoveryReadable = true;
}

} // namespace cantomelle
