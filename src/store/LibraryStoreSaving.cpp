#include "runtime/Clock.h"
#include "store/LearnedWords.h"
#include "store/LearnedVocabulary.h"
#include "store/LibraryStore.h"
#include "store/LibraryStoreMessages.h"
#include "store/StoreCoding.h"

namespace cantomelle {

void LibraryStore::writeLibraryFile(const LibraryData& library)
{
    const EncodedLibrary encoded = encodeLibraryPieces(library);
    LibraryFiles::write(m_files.library(), encoded.pieces());
}

bool LibraryStore::save()
{
    if (!m_readable || !m_privacyReadable)
        return false;
    // The pruned history stays in memory even when the write fails.
    const std::size_t before = m_data.history.size();
    m_data.history = pruneByRetention(std::move(m_data.history), Clock::current().date());
    if (m_data.history.size() != before)
        Q_EMIT changed();
    try {
        writeLibraryFile(m_data);
    } catch (const LibraryStoreError&) {
        setError(LibraryStoreMessages::saveFailed());
        return false;
    }
    setError(pendingRecoveryMessage());
    postLocalChange();
    return true;
}

void LibraryStore::commit(LibraryData library)
{
    if (!m_readable || !m_privacyReadable)
        throw LibraryStoreError(LibraryError::unavailable);
    library.history = pruneByRetention(std::move(library.history), Clock::current().date());
    writeLibraryFile(library);
    m_data = std::move(library);
    Q_EMIT changed();
    setError(pendingRecoveryMessage());
    postLocalChange();
}

void LibraryStore::applyRetentionAndPendingRemovals(double now)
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

        if (m_historyWritePending || removalsPending) {
            // The pruned history stays in memory even when the commit fails.
            setHistory(pruneByRetention(std::move(m_data.history), now));
            commit(m_data);
            m_historyWritePending = false;
        }

        if ((removalsPending || m_privacy.retention != HistoryRetention::forever)
            && LibraryFiles::exists(m_files.pending()))
            removeRevokedCheckpoint(now);

        if (removalsPending && !LibraryFiles::exists(m_files.archive()))
            writeHistoryPrivacy(HistoryPrivacy { m_privacy.retention, false, {} });
    } catch (const LibraryStoreError&) {
        setHistoryError(LibraryStoreMessages::removalUnfinished());
        throw;
    }
    setHistoryError(std::nullopt);
}

void LibraryStore::writeHistoryPrivacy(const HistoryPrivacy& privacy)
{
    if (!m_readable || !m_privacyReadable)
        throw LibraryStoreError(LibraryError::unavailable);
    LibraryFiles::write(m_files.historyPrivacy(), encodeStoreJson(privacy.toJson()));
    const bool retentionChanged = privacy.retention != m_privacy.retention;
    m_privacy = privacy;
    if (retentionChanged)
        Q_EMIT changed();
}

void LibraryStore::writeLearnedSpellings(const std::vector<WordEntry>& words)
{
    if (!m_hintsReadable)
        throw LibraryStoreError(LibraryError::unavailable);
    try {
        validatedLearnedWords(1, words);
    } catch (const LibraryFailure& refused) {
        throw LibraryStoreError(refused.error());
    }
    const QByteArray bytes = encodeStoreJson(LearnedVocabulary { 1, words }.toJson());
    if (bytes.size() > LibraryFiles::maxLearnedSpellingsBytes)
        throw LibraryStoreError(LibraryError::unavailable);
    LibraryFiles::write(m_files.learnedSpellings(), bytes);
    m_learnedHints = words;
    m_learningError.reset();
    Q_EMIT changed();
    postLocalChange();
}

LibraryData LibraryStore::loadLatestLibrary(bool force)
{
    if (!m_readable || !m_privacyReadable || (m_libraryBusy && !force) || m_historyError)
        throw LibraryStoreError(LibraryError::unavailable);
    LibraryData latest;
    if (LibraryFiles::exists(m_files.library()))
        latest = decodeLibrary(LibraryFiles::read(m_files.library(), LibraryFiles::maxLibraryBytes));
    if (!(latest == m_data))
        throw LibraryStoreError(LibraryError::unavailable);
    return latest;
}

void LibraryStore::applySyncedLibrary(LibraryData library, bool force)
{
    if (library.syncLearnedSpellings != m_learnedHints)
        writeLearnedSpellings(library.syncLearnedSpellings);
    library.syncLearnedSpellings.clear();
    if (!force && library == m_data)
        return;
    commit(std::move(library));
}

} // namespace cantomelle
