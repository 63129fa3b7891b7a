#include "runtime/Background.h"
#include "runtime/Clock.h"
#include "runtime/Logging.h"
#include "store/LearnedWords.h"
#include "store/LearnedVocabulary.h"
#include "store/LibraryStore.h"
#include "store/LibraryStoreMessages.h"
#include "store/StoreCoding.h"

#include <QPointer>

#include <utility>

namespace cantomelle {

namespace {

LibraryWriteFailure busy()
{
    return LibraryWriteFailure(LibraryWriteFailure::Reason::busy);
}

} // namespace

bool LibraryStore::writeLibraryFile(
    const LibraryFiles& files, LibraryEncoder& encoder, const LibraryData& library, std::optional<QUuid> clearingCheckpointOf)
{
    {
        const EncodedLibrary encoded = encodeLibraryPieces(encoder, library);
        LibraryFiles::write(files.library(), encoded.pieces());
    }
    if (clearingCheckpointOf) {
        const auto held = tryReadCheckpoint(files);
        if (held && held->id == *clearingCheckpointOf)
            (void)LibraryFiles::remove(files.pending()); // a leftover is cleared at the next start
    }
    return LibraryFiles::exists(files.restorePending());
}

void LibraryStore::savedLibrary(bool restorePending)
{
    setRestorePending(restorePending);
    setError(recoveryMessage(restorePending));
    postLocalChange();
}

QCoro::Task<LibraryWriteResult> LibraryStore::save()
{
    if (m_closing)
        co_return failure(busy());
    const SerialQueue::Turn turn = co_await m_writes.take();
    co_return co_await saveInTurn();
}

QCoro::Task<LibraryWriteResult> LibraryStore::saveInTurn(std::optional<QUuid> clearingCheckpointOf)
{
    if (!m_readable || !m_privacyReadable)
        co_return failure(LibraryWriteFailure(LibraryWriteFailure::Reason::unreadable));
    // The pruned history stays in memory even when the write fails.
    const std::size_t before = m_data.history.size();
    m_data.history = pruneByRetention(std::move(m_data.history), Clock::current().date());
    if (m_data.history.size() != before)
        dataChanged();
    if (!m_recoveryReadable)
        clearingCheckpointOf.reset();
    auto write = [files = m_files, encoder = m_encoder, snapshot = std::make_shared<const LibraryData>(m_data),
                     clearingCheckpointOf] { return writeLibraryFile(files, *encoder, *snapshot, clearingCheckpointOf); };
    std::optional<LibraryStoreError> failed;
    bool restorePending = false;
    // A commit's own save may still run once the commit has answered, when its caller may
    // already have let the store go.
    const QPointer<LibraryStore> alive(this);
    try {
        restorePending = co_await runInBackground(std::move(write));
    } catch (const LibraryStoreError& error) {
        failed = error;
    }
    if (!alive)
        co_return failure(busy());
    if (failed) {
        setError(LibraryStoreMessages::saveFailed());
        co_return failure(LibraryWriteFailure(std::move(*failed)));
    }
    savedLibrary(restorePending);
    co_return LibraryWriteResult {};
}

QCoro::Task<void> LibraryStore::commit(LibraryData library)
{
    if (m_closing)
        throw LibraryStoreError(LibraryError::unavailable);
    const SerialQueue::Turn turn = co_await m_writes.take();
    co_await commitInTurn(std::move(library));
}

QCoro::Task<void> LibraryStore::commitInTurn(LibraryData library)
{
    if (!m_readable || !m_privacyReadable)
        throw LibraryStoreError(LibraryError::unavailable);
    library.history = pruneByRetention(std::move(library.history), Clock::current().date());
    // Published before it is written: what the main thread changes during the write builds
    // on it, and the write does not put back what memory held before.
    LibraryData before = std::exchange(m_data, std::move(library));
    dataChanged();
    const auto published = std::make_shared<const LibraryData>(m_data);
    try {
        co_await writeLibraryInTurn(published);
    } catch (...) {
        // A failed commit changes nothing in memory, except what was changed meanwhile.
        m_data.restoreUnchanged(*published, std::move(before));
        dataChanged();
        throw;
    }
}

QCoro::Task<void> LibraryStore::writeLibraryInTurn(std::shared_ptr<const LibraryData> library)
{
    auto write = [files = m_files, encoder = m_encoder, library = std::move(library)] {
        return writeLibraryFile(files, *encoder, *library, {});
    };
    const bool restorePending = co_await runInBackground(std::move(write));
    savedLibrary(restorePending);
}

QCoro::Task<void> LibraryStore::applyRetentionAndPendingRemovals(double now)
{
    if (m_closing)
        throw LibraryStoreError(LibraryError::unavailable);
    const SerialQueue::Turn turn = co_await m_writes.take();
    co_await applyRetentionInTurn(now);
}

QCoro::Task<void> LibraryStore::applyRetentionInTurn(double now)
{
    if (!m_readable || !m_privacyReadable)
        throw LibraryStoreError(LibraryError::unavailable);
    const bool removalsPending = m_privacy.deleteAll || !m_privacy.deletedIDs.empty();
    try {
        m_revokedHistory.insert(m_privacy.deletedIDs.begin(), m_privacy.deletedIDs.end());
        for (const CaptureResult& capture : m_data.history) {
            if (prunes(capture, now)) {
                m_revokedHistory.insert(capture.id);
                m_historyWritePending = true;
            }
        }

        if (removalsPending)
            markPendingRemovalLinks();
        if (m_historyWritePending || removalsPending) {
            // The pruned history stays in memory even when the commit fails.
            setHistory(pruneByRetention(std::move(m_data.history), now));
            co_await writeLibraryInTurn(std::make_shared<const LibraryData>(m_data));
            m_historyWritePending = false;
        }

        if ((removalsPending || m_privacy.retention != HistoryRetention::forever)
            && LibraryFiles::exists(m_files.pending()))
            co_await removeRevokedCheckpoint(now);

        if (removalsPending && !LibraryFiles::exists(m_files.archive()))
            co_await writeHistoryPrivacyInTurn(HistoryPrivacy { m_privacy.retention, false, {} });
    } catch (const LibraryStoreError&) {
        setHistoryError(LibraryStoreMessages::removalUnfinished());
        throw;
    }
    setHistoryError(std::nullopt);
}

void LibraryStore::markPendingRemovalLinks()
{
    // Again here, in the commit that prunes: a request whose marks were lost with the process
    // (killed after the request's write) still deletes the synced copies. Never for retention.
    std::vector<QUuid> ids(m_privacy.deletedIDs.begin(), m_privacy.deletedIDs.end());
    if (m_privacy.deleteAll) {
        for (const CaptureResult& capture : m_data.history)
            ids.push_back(capture.id);
    }
    markHistoryLinksDeleteEverywhere(ids, m_data.localHistorySyncLinks);
}

QCoro::Task<void> LibraryStore::writeHistoryPrivacy(HistoryPrivacy privacy)
{
    if (m_closing)
        throw LibraryStoreError(LibraryError::unavailable);
    const SerialQueue::Turn turn = co_await m_writes.take();
    co_await writeHistoryPrivacyInTurn(std::move(privacy));
}

QCoro::Task<void> LibraryStore::writeHistoryPrivacyInTurn(HistoryPrivacy privacy)
{
    if (!m_readable || !m_privacyReadable)
        throw LibraryStoreError(LibraryError::unavailable);
    auto write = [path = m_files.historyPrivacy(), bytes = encodeStoreJson(privacy.toJson())] {
        LibraryFiles::write(path, bytes);
    };
    co_await runInBackground(std::move(write));
    const bool retentionChanged = privacy.retention != m_privacy.retention;
    m_privacy = std::move(privacy);
    if (retentionChanged)
        Q_EMIT changed();
}

QCoro::Task<void> LibraryStore::writeLearnedSpellings(std::vector<WordEntry> words)
{
    if (m_closing)
        throw LibraryStoreError(LibraryError::unavailable);
    const SerialQueue::Turn turn = co_await m_writes.take();
    co_await writeLearnedSpellingsInTurn(std::move(words));
}

QCoro::Task<void> LibraryStore::writeLearnedSpellingsInTurn(std::vector<WordEntry> words)
{
    if (!m_hintsReadable)
        throw LibraryStoreError(LibraryError::unavailable);
    try {
        validatedLearnedWords(1, words);
    } catch (const LibraryFailure& refused) {
        throw LibraryStoreError(refused.error());
    }
    QByteArray bytes = encodeStoreJson(LearnedVocabulary { 1, words }.toJson());
    if (bytes.size() > LibraryFiles::maxLearnedSpellingsBytes)
        throw LibraryStoreError(LibraryError::unavailable);
    auto write = [path = m_files.learnedSpellings(), bytes = std::move(bytes)] { LibraryFiles::write(path, bytes); };
    co_await runInBackground(std::move(write));
    m_learnedHints = std::move(words);
    m_learningError.reset();
    Q_EMIT changed();
    postLocalChange();
}

QCoro::Task<LibraryData> LibraryStore::loadLatestLibrary(bool force)
{
    if (m_closing)
        throw LibraryStoreError(LibraryError::unavailable);
    const SerialQueue::Turn turn = co_await m_writes.take();
    if (!m_readable || !m_privacyReadable || (m_libraryBusy && !force) || m_historyError)
        throw LibraryStoreError(LibraryError::unavailable);
    auto read = [path = m_files.library()] {
        if (!LibraryFiles::exists(path))
            return LibraryData {};
        return decodeLibrary(LibraryFiles::read(path, LibraryFiles::maxLibraryBytes));
    };
    LibraryData latest = co_await runInBackground(std::move(read));
    if (!(latest == m_data))
        throw LibraryStoreError(LibraryError::unavailable);
    co_return latest;
}

QCoro::Task<void> LibraryStore::applySyncedLibrary(LibraryData library, bool force)
{
    if (m_closing)
        throw LibraryStoreError(LibraryError::unavailable);
    const SerialQueue::Turn turn = co_await m_writes.take();
    if (library.syncLearnedSpellings != m_learnedHints)
        co_await writeLearnedSpellingsInTurn(library.syncLearnedSpellings);
    library.syncLearnedSpellings.clear();
    if (!force && library == m_data)
        co_return;
    co_await commitInTurn(std::move(library));
}

QCoro::Task<void> LibraryStore::writesFinished()
{
    for (;;) {
        {
            const SerialQueue::Turn turn = co_await m_writes.take();
        }
        if (!m_libraryBusy)
            co_return;
        OneShot<> ended;
        m_busyEnded.push_back(ended);
        co_await ended;
    }
}

QCoro::Task<bool> LibraryStore::finishWrites(Seconds bound)
{
    m_closing = true;
    OneShot<bool> ended;
    const Clock::WakeId wake = clock().scheduleWake(clock().now() + bound, [ended] { ended.complete(false); });
    signalWhenWritesEnd(ended);
    const bool finished = co_await ended;
    clock().cancelWake(wake);
    if (!finished)
        qCWarning(lcRecognition(), "Library writes still running at quit; the last one may be lost bound=%.1fs",
            bound.count());
    co_return finished;
}

QCoro::Task<void> LibraryStore::primeEncoder()
{
    if (m_closing || !m_readable)
        co_return;
    const SerialQueue::Turn turn = co_await m_writes.take();
    auto encode = [encoder = m_encoder, snapshot = std::make_shared<const LibraryData>(m_data)] {
        try {
            (void)encodeLibraryPieces(*encoder, *snapshot);
        } catch (const LibraryStoreError&) {
            // The save that needs it reports the failure.
        }
        // The history's index too, so that the first dictation's commit does not build it.
        HistoryIndex index;
        index.follow(snapshot->history);
        return index;
    };
    HistoryIndex index = co_await runInBackground(std::move(encode));
    // Unless a dictation arrived meanwhile and the index in use is already the newer one.
    if (index.fits(m_data.history) && !m_historyIndex.fits(m_data.history))
        m_historyIndex = std::move(index);
}

QCoro::Task<void> LibraryStore::signalWhenWritesEnd(OneShot<bool> ended)
{
    co_await writesFinished();
    ended.complete(true);
}

} // namespace cantomelle
