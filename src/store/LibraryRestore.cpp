/*
 * Runs backup export, restore and merge as coroutines that touch the shared LibraryState directly
 * and send file work to the background. A restore writes a marker holding the file's digest,
 * inserts dictations into the archive, commits the remaining content to the library, and removes
 * the marker last. A marker that survives therefore means an unfinished restore: only a file with
 * the same digest may be restored until that succeeds or forgetUnfinishedRestore drops the marker.
 * Library changes are made while holding a turn from LibraryWrites, so the data merged from is the
 * data replaced.
 */
#include "store/LibraryRestore.h"

#include "runtime/Background.h"
#include "runtime/Clock.h"
#include "store/LibraryImportFile.h"
#include "store/LibraryStoreError.h"
#include "store/LibraryStoreMessages.h"

#include <QScopeGuard>

namespace cantomelle {

namespace {

LibraryStoreError unavailable()
{
    return LibraryStoreError(LibraryError::unavailable);
}

// The dictations of a restore that the archive takes, moved out of the backup, which keeps
// none: those the history lacks and the retention keeps.
std::vector<CaptureResult> takeDictationsToArchive(
    LibraryBackup& backup, const LibraryData& data, HistoryRetention retention, double now)
{
    std::set<QUuid> inHistory;
    for (const CaptureResult& capture : data.history)
        inHistory.insert(capture.id);
    std::vector<CaptureResult> kept;
    const auto take = [&](const CaptureResult& capture) {
        if (!inHistory.contains(capture.id) && keeps(retention, capture, now))
            kept.push_back(capture);
    };
    std::for_each(backup.library.history.begin(), backup.library.history.end(), take);
    std::for_each(backup.importedHistory.begin(), backup.importedHistory.end(), take);
    // Emptying both lists leaves the later library merge with no dictations, which is why
    // restoreAfterMarker can pass it an empty id set.
    backup.library.history.clear();
    backup.importedHistory.clear();
    return kept;
}

} // namespace

LibraryRestore::LibraryRestore(
    LibraryState& state, LibraryWrites& writes, ImportedHistory& archive, HistoryRemoval& removal)
    : m_state(state), m_writes(writes), m_archive(archive), m_removal(removal)
{
}

QCoro::Task<QByteArray> LibraryRestore::exportBackup(bool includeHistory)
{
    if (m_state.libraryBusy || m_writes.closing())
        throw unavailable();
    // Nothing suspends between the check above and this line, so two calls on the main thread
    // cannot both get past it.
    m_state.setLibraryBusy(true);
    const auto release = qScopeGuard([this] { m_state.setLibraryBusy(false); });
    // Awaited before the archive and the library are read, so the backup is built from what they
    // hold after this step.
    co_await m_removal.finishHistoryRemoval(Clock::current().date());
    // Shared with the encoding job, which works on this copy in the background and never reads
    // m_state.
    auto backup = std::make_shared<LibraryBackup>();
    if (includeHistory) {
        // Named, not default arguments: GCC 12 destroys a temporary of a co_await expression twice.
        const std::function<void()> noProgress;
        const CancelToken token;
        backup->importedHistory = co_await m_archive.page(QString(), 0, -1, noProgress, token);
        backup->library = m_state.data;
    } else {
        backup->library = m_state.data;
        backup->library.history.clear();
    }
    backup->exportedAt = Clock::current().date();
    auto encode = [backup] { return backup->encoded(); };
    co_return co_await runInBackground(std::move(encode));
}

QCoro::Task<void> LibraryRestore::restoreBackup(QString path)
{
    // The merge builds on m_state.data and the retention comes from m_state.privacy, so a restore
    // needs both to have been read; an export does not ask for this.
    if (m_state.libraryBusy || m_writes.closing() || !m_state.readable || !m_state.privacyReadable)
        throw unavailable();
    m_state.setLibraryBusy(true);
    const auto release = qScopeGuard([this] { m_state.setLibraryBusy(false); });
    const double readAt = Clock::current().date();
    auto read = [path, readAt] { return std::make_shared<LibraryImportFile>(LibraryImportFile::read(path, readAt)); };
    const std::shared_ptr<LibraryImportFile> file = co_await runInBackground(std::move(read));
    // The file is read and the old marker checked before the new marker is written, so a bad file
    // or a different unfinished restore is refused before the archive or library takes anything
    // from this backup.
    co_await checkRestoreMarker(file->digest);
    co_await m_removal.finishHistoryRemoval(Clock::current().date());

    auto mark = [marker = m_writes.files().restorePending(), digest = file->digest] {
        LibraryFiles::write(marker, digest.toUtf8());
    };
    co_await runInBackground(std::move(mark));
    m_state.setRestorePending(true);

    // Passed by reference so that the count is still known here when a later step throws.
    qint64 inserted = 0;
    // A flag carries the outcome out of the handler because co_await is not allowed inside a catch
    // block. The cause is dropped: callers get partialRestore whichever step failed.
    bool finished = false;
    try {
        co_await restoreAfterMarker(file->backup, inserted);
        finished = true;
    } catch (...) {
    }
    if (!finished) {
        m_state.setError(m_state.recoveryMessage(true));
        if (inserted > 0)
            co_await archiveChangedPartway();
        throw LibraryStoreError(LibraryError::partialRestore);
    }
}

QCoro::Task<void> LibraryRestore::archiveChangedPartway()
{
    // Pages would otherwise keep showing the archive as it was.
    try {
        m_state.setImportedCount(co_await m_archive.storedCount());
    } catch (...) {
        // The count stays; the revision below still makes pages read again.
    }
    m_state.raiseHistoryRevision();
}

QCoro::Task<void> LibraryRestore::checkRestoreMarker(const QString& digest)
{
    // The outer optional is empty when there is no marker; the inner one is empty when a marker
    // exists but cannot be read, or exceeds 1024 bytes.
    auto read = [marker = m_writes.files().restorePending()]() -> std::optional<std::optional<QByteArray>> {
        if (!LibraryFiles::exists(marker))
            return std::nullopt;
        auto bytes = readFileBounded(marker, 1024);
        return bytes ? std::optional<QByteArray>(std::move(bytes).value()) : std::nullopt;
    };
    const auto marker = co_await runInBackground(std::move(read));
    // No marker passes, and so does one with this file's digest, which is how a retry gets
    // through. An unreadable marker is refused like a foreign one, since it cannot be matched.
    if (marker && (!*marker || QString::fromUtf8(**marker) != digest))
        throw LibraryStoreError(LibraryError::partialRestore, LibraryStoreMessages::earlierRestoreUnfinished());
}

QCoro::Task<void> LibraryRestore::restoreAfterMarker(LibraryBackup& backup, qint64& inserted)
{
    const double now = Clock::current().date();
    // Named, not a temporary: GCC 12 destroys a temporary of a co_await expression twice.
    std::vector<CaptureResult> toArchive
        = takeDictationsToArchive(backup, m_state.data, m_state.privacy.retention, now);
    inserted = co_await m_archive.insert(std::move(toArchive));
    const qint64 archived = co_await m_archive.storedCount();
    {
        // The turn is taken before m_state.data is read and kept through the commit, so no other
        // write taking turns can come between and be lost. The block ends it before the marker is
        // removed.
        const SerialQueue::Turn turn = co_await m_writes.take();
        // Without dictations to merge, the archive's ids are not needed.
        const std::set<QUuid> noDictations;
        co_await m_writes.commitInTurn(LibraryBackup::merge(m_state.data, noDictations, backup));
    }
    // Comes only after the archive insert and the library commit have succeeded. If the removal
    // fails, the exception reaches restoreBackup, which reports a partial restore although the
    // content is in.
    auto unmark = [marker = m_writes.files().restorePending()] {
        if (auto removed = removeFileDurably(marker); !removed)
            throw FileFailure(removed.error());
    };
    co_await runInBackground(std::move(unmark));
    m_state.setRestorePending(false);
    m_state.setError(m_state.recoveryMessage(false));
    m_state.setImportedCount(archived);
    m_state.raiseHistoryRevision();
}

QCoro::Task<void> LibraryRestore::forgetUnfinishedRestore()
{
    if (m_state.libraryBusy || m_writes.closing())
        throw unavailable();
    // Only the marker is removed; whatever the interrupted restore already added stays.
    const SerialQueue::Turn turn = co_await m_writes.take();
    auto unmark = [marker = m_writes.files().restorePending()] { return removeFileDurably(marker); };
    if (auto removed = co_await runInBackground(std::move(unmark)); !removed)
        throw LibraryStoreError(removed.error());
    m_state.setRestorePending(false);
    m_state.setError(m_state.recoveryMessage(false));
}

QCoro::Task<LibraryRestore::MergeCounts> LibraryRestore::mergeBackupIntoLibrary(
    LibraryData incoming, std::set<QUuid> presentIDs)
{
    // Only closing is checked here, and libraryBusy is neither tested nor set, so a caller that
    // holds it can await this method.
    if (m_writes.closing())
        throw unavailable();
    LibraryBackup backup;
    backup.exportedAt = Clock::current().date();
    backup.library = std::move(incoming);
    // Checked before waiting for a turn, so invalid content holds up no other write.
    backup.validate();
    const SerialQueue::Turn turn = co_await m_writes.take();
    LibraryData merged = LibraryBackup::merge(m_state.data, presentIDs, backup);
    // Counts are growth in list length: 10 words before and 13 after give 3. If none of the three
    // lists grew, nothing is committed.
    const MergeCounts counts { qint64(merged.words.size() - m_state.data.words.size()),
        qint64(merged.snippets.size() - m_state.data.snippets.size()),
        qint64(merged.notes.size() - m_state.data.notes.size()) };
    if (counts.words == 0 && counts.snippets == 0 && counts.notes == 0)
        co_return counts;
    // Collected before the commit, while m_state.data still holds the old words to compare with.
    std::set<QUuid> known;
    for (const WordEntry& word : m_state.data.words)
        known.insert(word.id);
    std::vector<QUuid> order = m_state.speechPriority;
    const std::set<QUuid> ranked(order.begin(), order.end());
    // New words go to the end, in merged order. With old words A, B, C, order A, B and merged
    // words A, B, C, D, the result is A, B, D: C was known and stays unranked.
    for (const WordEntry& word : merged.words) {
        if (!known.contains(word.id) && !ranked.contains(word.id))
            order.push_back(word.id);
    }
    co_await m_writes.commitInTurn(std::move(merged));
    if (counts.words == 0)
        co_return counts;
    // Written after the library and in the same turn, so a failed commit leaves no order naming
    // words the library lacks.
    co_await m_writes.writeSpeechPriorityInTurn(std::move(order));
    co_return counts;
}

} // namespace cantomelle
