/*
 * Reads the captures behind context statements from the library and its archive, and checks that
 * they hold still while a caller uses them. Both source calls hold the store busy and go through
 * `readAround`, which reads and fingerprints the records, runs the body, then reads and
 * fingerprints again. `currentRecords` merges the two places and drops what the store no longer
 * accepts. The store can go away during any wait, so the static coroutines fetch it anew through
 * `alive` after resuming.
 */
#include "context/LibraryContextHistory.h"

#include "context/ContextError.h"
#include "context/ContextHistorySnapshot.h"
#include "runtime/Background.h"
#include "runtime/Clock.h"
#include "store/LibraryStore.h"
#include "store/LibraryStoreError.h"

#include <algorithm>

namespace cantomelle {

namespace {

// The fingerprints hash up to 100 × 2 MiB: on the worker.
QCoro::Task<ContextSourceSet> fingerprints(std::set<QUuid> ids, ContextHistoryProviding::Records records)
{
    // The closure owns the ids and shares the records, so both outlive the caller's frame while
    // the worker hashes them.
    auto compute = [ids = std::move(ids), records = std::move(records)] {
        return ContextHistorySnapshot::references(ids, *records);
    };
    co_return co_await runInBackground(std::move(compute));
}

// Stands in for a body when the caller wants only the records, so that `sourceRecords` gets the
// same double check as a write.
QCoro::Task<void> noBody(ContextHistoryProviding::Records, ContextSourceSet)
{
    co_return;
}

} // namespace

QString LibraryContextHistory::file() const
{
    return m_store.files().library();
}

std::vector<CaptureResult> LibraryContextHistory::recentHistory() const
{
    // One time for the whole loop, so that all captures are measured against the same moment.
    const double now = Clock::current().date();
    std::vector<CaptureResult> kept;
    for (const CaptureResult& capture : m_store.data().history) {
        if (keeps(m_store.historyRetention(), capture, now))
            kept.push_back(capture);
    }
    return kept;
}

void LibraryContextHistory::observeHistory(QObject* receiver, std::function<void()> changed)
{
    // With `receiver` as the context object, Qt drops the connection when the receiver is
    // destroyed.
    QObject::connect(&m_store, &LibraryStore::changed, receiver, std::move(changed));
}

QCoro::Task<std::vector<CaptureResult>> LibraryContextHistory::importedHistoryPage(
    QString search, qint64 offset, CancelToken token)
{
    return m_store.importedHistoryPage(std::move(search), offset, std::move(token));
}

QCoro::Task<std::vector<CaptureResult>> LibraryContextHistory::sourceRecords(std::set<QUuid> ids, CancelToken token)
{
    // The body is a copyable std::function, so it hands the records out through a shared slot that
    // this frame keeps too.
    auto first = std::make_shared<Records>();
    const SourcesBody body = [first](Records records, ContextSourceSet current) {
        *first = std::move(records);
        return noBody(*first, std::move(current));
    };
    // Lives in the coroutine frame, so the store stays busy across the wait and until this call
    // ends, also when it throws.
    const LibraryBusyHold hold = m_store.holdBusyForSourceReads();
    QCoro::Task<void> reading = readAround(&m_store, std::move(ids), body, std::move(token));
    co_await std::move(reading);
    // Reached only when `readAround` returned normally, which means the body has run and filled
    // `first`.
    co_return **first;
}

QCoro::Task<void> LibraryContextHistory::withCurrentSources(std::set<QUuid> ids, SourcesBody body, CancelToken token)
{
    const LibraryBusyHold hold = m_store.holdBusyForSourceReads();
    QCoro::Task<void> reading = readAround(&m_store, std::move(ids), std::move(body), std::move(token));
    co_await std::move(reading);
}

const std::vector<CaptureResult>& LibraryContextHistory::excludeRemovedCaptures(
    const std::vector<CaptureResult>& captures) const
{
    return excludeRemoved(m_store, captures);
}

const std::vector<CaptureResult>& LibraryContextHistory::excludeRemoved(
    const LibraryStore& store, const std::vector<CaptureResult>& captures)
{
    // Asks the store at the time of the call, so a setting changed since the captures were read
    // counts.
    const auto allowed = [&store](const CaptureResult& capture) { return store.historyAccepts(capture); };
    if (!std::all_of(captures.begin(), captures.end(), allowed))
        throw ContextFailure(ContextError::staleSource);
    return captures;
}

// The body runs between two reads of the same ids and gets the first records with their
// fingerprints. If a record has a new revision afterwards, say (A, r1) before and (A, r2) after,
// the sets differ and the call throws `staleSource`. That check comes after the body has finished,
// so a body that ran is no proof that this call succeeds.
QCoro::Task<void> LibraryContextHistory::readAround(
    QPointer<LibraryStore> store, std::set<QUuid> ids, SourcesBody body, CancelToken token)
{
    // Both size limits are checked before any reading; exactly `maxRecords` ids are still
    // accepted.
    if (ids.empty())
        throw ContextFailure(ContextError::emptySelection);
    if (ids.size() > ContextHistorySnapshot::maxRecords)
        throw ContextFailure(ContextError::invalidDocument);
    token.throwIfCancelled();
    QCoro::Task<Records> reading = currentRecords(store, ids, token);
    const Records first = co_await std::move(reading);
    const ContextSourceSet before = co_await fingerprints(ids, first);
    token.throwIfCancelled();
    // The captures were filtered when read, but hashing them was another wait in which the store
    // may have closed or its rules changed. This repeats the check right before the body starts.
    excludeRemoved(alive(store), *first);
    QCoro::Task<void> running = body(first, before);
    co_await running;
    QCoro::Task<Records> rereading = currentRecords(store, ids, token);
    const Records second = co_await std::move(rereading);
    const ContextSourceSet after = co_await fingerprints(ids, second);
    if (after != before)
        throw ContextFailure(ContextError::staleSource);
    // A cancel that arrived during the body or the second read is still reported, once the sources
    // have been compared.
    token.throwIfCancelled();
}

QCoro::Task<ContextHistoryProviding::Records> LibraryContextHistory::currentRecords(
    QPointer<LibraryStore> store, std::set<QUuid> ids, CancelToken token)
{
    // The archive is asked first because it is the only wait here; the library's own history is
    // read afterwards, in one go.
    QCoro::Task<std::vector<CaptureResult>> archiving = alive(store).archive().records(ids, token);
    std::vector<CaptureResult> archived;
    try {
        archived = co_await std::move(archiving);
    } catch (...) {
        // The archive closed under a read still on its worker: the store went at quit.
        alive(store);
        throw;
    }
    // Fetched after the wait, and no wait follows, so the reference stays valid to the end of the
    // function.
    const LibraryStore& held = alive(store);
    auto records = std::make_shared<std::vector<CaptureResult>>();
    for (const CaptureResult& capture : held.retainedHistory()) {
        if (ids.contains(capture.id))
            records->push_back(capture);
    }
    std::move(archived.begin(), archived.end(), std::back_inserter(*records));
    // Runs over the merged list, so archived captures must pass the same test as the library's
    // own.
    std::erase_if(*records, [&held](const CaptureResult& capture) { return !held.historyAccepts(capture); });
    co_return records;
}

LibraryStore& LibraryContextHistory::alive(const QPointer<LibraryStore>& store)
{
    // A read that resumes at quit, after the store went.
    if (!store)
        throw LibraryStoreError(LibraryError::unavailable);
    return *store;
}

} // namespace cantomelle
