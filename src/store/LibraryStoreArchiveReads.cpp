/*
 * Reads single records, search pages and usage totals from the archive, and hands out the hold
 * that marks the library busy. The archive reads share one path: check that a read may start, note
 * the history revision, wait for the archive, then check again before the answer is used. The
 * second check is needed because history can change while the coroutine is suspended. The record
 * and page reads test their rows against the history rules after the wait, so the rules in force
 * at that moment decide.
 */
#include "runtime/Background.h"
#include "store/LibraryStore.h"

#include <QPointer>

#include <set>

namespace cantomelle {

namespace {

constexpr qint32 kPageRows = 100;

} // namespace

void LibraryStore::checkArchiveReadMayStart() const
{
    if (m_state.libraryBusy || !m_state.privacyReadable || m_state.historyError)
        throw LibraryStoreError(LibraryError::unavailable);
}

void LibraryStore::checkArchiveReadStillValid(qint64 revision, const CancelToken& token) const
{
    // A restore, removal or import that ran meanwhile may have made the answer stale.
    if (token.isCancelled() || m_state.libraryBusy || revision != m_state.historyRevision || m_state.historyError)
        throw LibraryStoreError(LibraryError::unavailable);
}

QCoro::Task<std::optional<CaptureResult>> LibraryStore::importedCapture(QUuid id, CancelToken token)
{
    checkArchiveReadMayStart();
    // Noted before the first wait: if this is 5 and the history stands at 6 when the archive
    // answers, the row is thrown away with an unavailable error.
    const qint64 revision = m_state.historyRevision;
    std::optional<CaptureResult> row = co_await m_archive.record(id, token);
    checkArchiveReadStillValid(revision, token);
    // An empty result covers both an id the archive does not know and a row the history rules
    // refuse.
    if (!row || !m_state.historyAccepts(*row))
        co_return std::nullopt;
    co_return row;
}

LibraryBusyHold LibraryStore::holdBusy()
{
    // A second caller is refused at once; it does not wait for the first hold to end.
    if (m_state.libraryBusy || m_writes.closing())
        throw LibraryStoreError(LibraryError::unavailable);
    return LibraryBusyHold(m_state, *this);
}

LibraryBusyHold LibraryStore::holdBusyForSourceReads()
{
    // Stricter than holdBusy: one unreadable source, or an error already set, is enough to refuse.
    if (!m_state.loaded || !m_state.readable || !m_state.privacyReadable || !m_state.recoveryReadable
        || m_state.historyError || m_state.error)
        throw LibraryStoreError(LibraryError::unavailable);
    return holdBusy();
}

QCoro::Task<std::vector<CaptureResult>> LibraryStore::importedHistoryPage(
    QString query, qint64 offset, CancelToken token)
{
    checkArchiveReadMayStart();
    const qint64 revision = m_state.historyRevision;
    std::vector<CaptureResult> rows = co_await m_archive.page(std::move(query), offset, kPageRows, {}, token);
    checkArchiveReadStillValid(revision, token);
    // Filtering comes after paging, so 100 rows with 3 refused give 97. A short page does not
    // prove that the archive has no more rows.
    std::erase_if(rows, [this](const CaptureResult& row) { return !m_state.historyAccepts(row); });
    co_return rows;
}

QCoro::Task<UsageSummary> LibraryStore::usageSummary(CancelToken token)
{
    // The totals count the history the file holds.
    const QPointer<LibraryStore> alive(this);
    co_await whenLoaded();
    // The store may be gone after the wait, so no member may be touched before this test.
    if (!alive)
        throw LibraryStoreError(LibraryError::unavailable);
    checkArchiveReadMayStart();
    const qint64 revision = m_state.historyRevision;
    // The history's ids are gathered on the worker with its totals: the main thread only
    // hands over the shared records.
    auto fold = [history = m_state.data.history, token] {
        std::set<QUuid> counted;
        for (const CaptureResult& capture : history)
            counted.insert(capture.id);
        return std::pair { UsageSummary::summarize(history, token), std::move(counted) };
    };
    auto [own, counted] = co_await runInBackground(std::move(fold));
    const UsageSummary totals = co_await m_archive.usageSummary(own, std::move(counted), token);
    checkArchiveReadStillValid(revision, token);
    co_return totals;
}

} // namespace cantomelle
