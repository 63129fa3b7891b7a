/*
 * Brings entries from a Wispr Flow database into the library: words and snippets alone, or notes
 * and dictations as well. Both entry points refuse while the library is busy, hold the busy flag
 * until they end, read the database on a worker, leave out entries whose ids the receipt already
 * lists, and merge the rest. The receipt is written last, so a failure on the way leaves it as it
 * was and the same entries are offered again on the next try.
 */
#include "store/LibraryRestore.h"

#include "runtime/Background.h"
#include "runtime/Clock.h"
#include "store/LibraryStoreError.h"
#include "store/WisprImportReceipt.h"

#include <QScopeGuard>

namespace cantomelle {

namespace {

template <class Entry> std::vector<Entry> unseen(const std::vector<Entry>& entries, const std::set<QUuid>& seen)
{
    std::vector<Entry> out;
    for (const Entry& entry : entries) {
        if (!seen.contains(entry.id))
            out.push_back(entry);
    }
    return out;
}

template <class Entry> void addIDs(std::set<QUuid>& ids, const std::vector<Entry>& entries)
{
    for (const Entry& entry : entries)
        ids.insert(entry.id);
}

} // namespace

// Callers raise the busy flag straight after this check with no co_await between, so two imports
// cannot both pass it.
void LibraryRestore::checkImportMayStart() const
{
    if (m_state.libraryBusy || m_writes.closing() || !m_state.readable || !m_state.privacyReadable
        || !m_state.speechPriorityReadable)
        throw LibraryStoreError(LibraryError::unavailable);
}

QCoro::Task<WisprImportCounts> LibraryRestore::importWisprPackage(QString path, WisprFlowReader::Options options)
{
    checkImportMayStart();
    m_state.setLibraryBusy(true);
    // Runs however the coroutine ends. Without it a failed read would leave the flag set and later
    // imports would be refused.
    auto release = qScopeGuard([this] { m_state.setLibraryBusy(false); });
    auto read = [path, options, folder = m_writes.files().folder()] {
        return std::make_pair(WisprFlowReader::read(path, true, options), WisprImportReceipt::read(folder));
    };
    auto readings = co_await runInBackground(std::move(read));
    const WisprFlowSnapshot& snapshot = readings.first;
    WisprImportReceipt& receipt = readings.second;
    LibraryData incoming;
    incoming.words = unseen(snapshot.words, receipt.dictionaryIDs);
    incoming.snippets = unseen(snapshot.snippets, receipt.dictionaryIDs);
    const MergeCounts merged = co_await mergeBackupIntoLibrary(std::move(incoming), {});
    // The ids of the whole snapshot are recorded, not just the unseen ones; the set absorbs
    // repeats. A word that the user deletes later is therefore not brought back by the next
    // import.
    addIDs(receipt.dictionaryIDs, snapshot.words);
    addIDs(receipt.dictionaryIDs, snapshot.snippets);
    auto write = [receipt, folder = m_writes.files().folder()] { receipt.write(folder); };
    co_await runInBackground(std::move(write));
    // The zeros are the archive rows, the notes and the dictations dropped by retention, none of
    // which this import handles.
    co_return WisprImportCounts { merged.words, merged.snippets, 0, 0, 0 };
}

QCoro::Task<WisprImportCounts> LibraryRestore::importWisprLibrary(
    QString path, double now, WisprFlowReader::Options options)
{
    checkImportMayStart();
    m_state.setLibraryBusy(true);
    auto release = qScopeGuard([this] { m_state.setLibraryBusy(false); });
    if (options.now == 0)
        options.now = now;
    auto read = [path, options] { return WisprFlowReader::read(path, false, options); };
    // importWisprSnapshot takes the snapshot and `inserted` by reference; both live in this
    // coroutine's frame, which outlasts the awaited call.
    const auto snapshot = std::make_shared<const WisprFlowSnapshot>(co_await runInBackground(std::move(read)));
    co_await m_removal.finishHistoryRemoval(Clock::current().date());
    qint64 inserted = 0;
    std::exception_ptr failure;
    try {
        co_return co_await importWisprSnapshot(*snapshot, now, inserted);
    } catch (...) {
        // C++ forbids co_await inside a catch handler, so the exception is kept here and rethrown
        // after the follow-up.
        failure = std::current_exception();
    }
    // Above zero, rows reached the archive before a later step failed. It stays 0 when the insert
    // itself throws, because it is assigned only once the insert returns.
    if (inserted > 0)
        co_await archiveChangedPartway();
    std::rethrow_exception(failure);
}

QCoro::Task<WisprImportCounts> LibraryRestore::importWisprSnapshot(
    const WisprFlowSnapshot& snapshot, double now, qint64& inserted)
{
    auto read = [folder = m_writes.files().folder()] { return WisprImportReceipt::read(folder); };
    WisprImportReceipt receipt = co_await runInBackground(std::move(read));
    std::set<QUuid> inHistory;
    for (const CaptureResult& capture : m_state.data.history)
        inHistory.insert(capture.id);
    std::vector<CaptureResult> kept;
    std::vector<CaptureResult> toInsert;
    qint64 candidates = 0;
    for (const CaptureResult& capture : snapshot.history) {
        if (receipt.historyIDs.contains(capture.id))
            continue;
        // With 10 dictations, 3 of them in the receipt and 2 refused by retention, `candidates` is
        // 7, `kept` is 5 and the last count returned is 2.
        ++candidates;
        if (!keeps(m_state.privacy.retention, capture, now))
            continue;
        // A dictation already in the history counts as kept and enters the receipt, but is not put
        // into the archive as well. One refused by retention stays out of the receipt, so a longer
        // retention can admit it later.
        kept.push_back(capture);
        if (!inHistory.contains(capture.id))
            toInsert.push_back(capture);
    }
    inserted = co_await m_archive.insert(std::move(toInsert));
    // Read after the insert, so that the merge and the published count below include the new rows.
    const std::set<QUuid> archived = co_await m_archive.allIDs();
    LibraryData incoming;
    incoming.words = unseen(snapshot.words, receipt.dictionaryIDs);
    incoming.snippets = unseen(snapshot.snippets, receipt.dictionaryIDs);
    incoming.notes = unseen(snapshot.notes, receipt.noteIDs);
    const MergeCounts merged = co_await mergeBackupIntoLibrary(std::move(incoming), archived);
    m_state.setImportedCount(qint64(archived.size()));
    m_state.raiseHistoryRevision();
    addIDs(receipt.dictionaryIDs, snapshot.words);
    addIDs(receipt.dictionaryIDs, snapshot.snippets);
    addIDs(receipt.noteIDs, snapshot.notes);
    addIDs(receipt.historyIDs, kept);
    auto write = [receipt, folder = m_writes.files().folder()] { receipt.write(folder); };
    co_await runInBackground(std::move(write));
    co_return WisprImportCounts { merged.words, merged.snippets, inserted, merged.notes,
        candidates - qint64(kept.size()) };
}

} // namespace cantomelle
