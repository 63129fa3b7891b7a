#include "runtime/Background.h"
#include "runtime/Clock.h"
#include "store/LibraryStore.h"
#include "store/LibraryStoreMessages.h"

namespace cantomelle {

namespace {

LibraryWriteFailure busy()
{
    return LibraryWriteFailure(LibraryWriteFailure::Reason::busy);
}

} // namespace

QCoro::Task<LibraryWriteResult> LibraryStore::save()
{
    if (m_writes.closing())
        co_return failure(busy());
    const SerialQueue::Turn turn = co_await m_writes.take();
    co_return co_await m_writes.saveInTurn();
}

QCoro::Task<void> LibraryStore::commit(LibraryData library)
{
    if (m_writes.closing())
        throw LibraryStoreError(LibraryError::unavailable);
    const SerialQueue::Turn turn = co_await m_writes.take();
    co_await m_writes.commitInTurn(std::move(library));
}

QCoro::Task<void> LibraryStore::applyRetentionAndPendingRemovals(double now)
{
    if (m_writes.closing())
        throw LibraryStoreError(LibraryError::unavailable);
    const SerialQueue::Turn turn = co_await m_writes.take();
    co_await applyRetentionInTurn(now);
}

QCoro::Task<void> LibraryStore::applyRetentionInTurn(double now)
{
    if (!m_state.readable || !m_state.privacyReadable)
        throw LibraryStoreError(LibraryError::unavailable);
    const bool removalsPending = m_state.privacy.deleteAll || !m_state.privacy.deletedIDs.empty();
    try {
        m_state.revokedHistory.insert(m_state.privacy.deletedIDs.begin(), m_state.privacy.deletedIDs.end());
        for (const CaptureResult& capture : m_state.data.history) {
            if (m_state.prunes(capture, now)) {
                m_state.revokedHistory.insert(capture.id);
                m_historyWritePending = true;
            }
        }

        if (removalsPending)
            markPendingRemovalLinks();
        if (m_historyWritePending || removalsPending) {
            // The pruned history stays in memory even when the commit fails.
            m_state.setHistory(m_state.pruneByRetention(std::move(m_state.data.history), now));
            co_await m_writes.writeLibraryInTurn(std::make_shared<const LibraryData>(m_state.data));
            m_historyWritePending = false;
        }

        if ((removalsPending || m_state.privacy.retention != HistoryRetention::forever)
            && LibraryFiles::exists(m_writes.files().pending()))
            co_await removeRevokedCheckpoint(now);

        if (removalsPending && !LibraryFiles::exists(m_writes.files().archive()))
            co_await m_writes.writeHistoryPrivacyInTurn(HistoryPrivacy { m_state.privacy.retention, false, {} });
    } catch (const LibraryStoreError&) {
        m_state.setHistoryError(LibraryStoreMessages::removalUnfinished());
        throw;
    }
    m_state.setHistoryError(std::nullopt);
}

void LibraryStore::markPendingRemovalLinks()
{
    // Again here, in the commit that prunes: a request whose marks were lost with the process
    // (killed after the request's write) still deletes the synced copies. Never for retention.
    std::vector<QUuid> ids(m_state.privacy.deletedIDs.begin(), m_state.privacy.deletedIDs.end());
    if (m_state.privacy.deleteAll) {
        for (const CaptureResult& capture : m_state.data.history)
            ids.push_back(capture.id);
    }
    markHistoryLinksDeleteEverywhere(ids, m_state.data.localHistorySyncLinks);
}

QCoro::Task<void> LibraryStore::writeHistoryPrivacy(HistoryPrivacy privacy)
{
    if (m_writes.closing())
        throw LibraryStoreError(LibraryError::unavailable);
    const SerialQueue::Turn turn = co_await m_writes.take();
    co_await m_writes.writeHistoryPrivacyInTurn(std::move(privacy));
}

QCoro::Task<void> LibraryStore::writeLearnedSpellings(std::vector<WordEntry> words)
{
    if (m_writes.closing())
        throw LibraryStoreError(LibraryError::unavailable);
    const SerialQueue::Turn turn = co_await m_writes.take();
    co_await m_writes.writeLearnedSpellingsInTurn(std::move(words));
}

QCoro::Task<LibraryData> LibraryStore::loadLatestLibrary(bool force)
{
    if (m_writes.closing())
        throw LibraryStoreError(LibraryError::unavailable);
    const SerialQueue::Turn turn = co_await m_writes.take();
    if (!m_state.readable || !m_state.privacyReadable || (m_state.libraryBusy && !force) || m_state.historyError)
        throw LibraryStoreError(LibraryError::unavailable);
    auto read = [path = m_writes.files().library()] {
        if (!LibraryFiles::exists(path))
            return LibraryData {};
        return LibraryWrites::decodeLibrary(LibraryFiles::read(path, LibraryFiles::maxLibraryBytes));
    };
    LibraryData latest = co_await runInBackground(std::move(read));
    if (!(latest == m_state.data))
        throw LibraryStoreError(LibraryError::unavailable);
    co_return latest;
}

QCoro::Task<void> LibraryStore::applySyncedLibrary(LibraryData library, bool force)
{
    if (m_writes.closing())
        throw LibraryStoreError(LibraryError::unavailable);
    const SerialQueue::Turn turn = co_await m_writes.take();
    if (library.syncLearnedSpellings != m_state.learnedHints)
        co_await m_writes.writeLearnedSpellingsInTurn(library.syncLearnedSpellings);
    library.syncLearnedSpellings.clear();
    if (!force && library == m_state.data)
        co_return;
    co_await m_writes.commitInTurn(std::move(library));
}

} // namespace cantomelle
