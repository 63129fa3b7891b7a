/*
 * Writes the library and its side files, and carries out retention, removals and synced changes.
 * save() writes what memory already holds and answers false on failure, whereas commit() takes a
 * new library, writes it and only then puts it in memory. Both prune the history by retention
 * first. The side files' writers also update memory only after their file is written, so a failed
 * write leaves the old values in use.
 */
#include "runtime/Clock.h"
#include "store/LearnedWords.h"
#include "store/MacLearnedVocabulary.h"
#include "store/MacStore.h"
#include "store/MacStoreMessages.h"
#include "store/StoreCoding.h"

namespace cantomelle {

void MacStore::writeLibraryFile(const LibraryData& library)
{
    const EncodedLibrary encoded = encodeLibraryPieces(library);
    LibraryFiles::write(m_files.library(), encoded.pieces());
}

bool MacStore::save()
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
    } catch (const MacStoreError&) {
        setError(MacStoreMessages::saveFailed());
        return false;
    }
    // A successful save replaces the message of an earlier failed one.
    setError(pendingRecoveryMessage());
    postLocalChange();
    return true;
}

// When the write throws, m_data still holds the previous library, and neither a change nor a sync
// is signalled.
void MacStore::commit(LibraryData library)
{
    if (!m_readable || !m_privacyReadable)
        throw MacStoreError(LibraryError::unavailable);
    library.history = pruneByRetention(std::move(library.history), Clock::current().date());
    writeLibraryFile(library);
    m_data = std::move(library);
    Q_EMIT changed();
    setError(pendingRecoveryMessage());
    postLocalChange();
}

void MacStore::applyRetentionAndPendingRemovals(double now)
{
    if (!m_readable || !m_privacyReadable)
        throw MacStoreError(LibraryError::unavailable);
    const bool removalsPending = m_privacy.deleteAll || !m_privacy.deletedIDs.empty();
    try {
        m_revokedHistory.insert(m_privacy.deletedIDs.begin(), m_privacy.deletedIDs.end());
        for (const CaptureResult& capture : m_data.history) {
            if (prunes(capture, now)) {
                m_revokedHistory.insert(capture.id);
                // Stays true when the commit below throws. By then the expired dictations are gone
                // from memory, so the next pass would find none to prune; this flag is what makes
                // it write the library again.
                m_historyWritePending = true;
            }
        }

        if (m_historyWritePending || removalsPending) {
            // The pruned history stays in memory even when the commit fails.
            setHistory(pruneByRetention(std::move(m_data.history), now));
            // commit() takes its library by value, so it works on a copy and m_data outlives a
            // throw.
            commit(m_data);
            m_historyWritePending = false;
        }

        // With retention set to forever and no removal pending, the checkpoint is left alone.
        if ((removalsPending || m_privacy.retention != HistoryRetention::forever)
            && LibraryFiles::exists(m_files.pending()))
            removeRevokedCheckpoint(now);

        // The list of removals is emptied last. If the commit or the checkpoint step throws, the
        // ids stay on record and the next pass applies them again; they also stay for as long as
        // the archive file exists.
        if (removalsPending && !LibraryFiles::exists(m_files.archive()))
            writeHistoryPrivacy(MacHistoryPrivacy { m_privacy.retention, false, {} });
    } catch (const MacStoreError&) {
        setHistoryError(MacStoreMessages::removalUnfinished());
        throw;
    }
    // Reached only when every step succeeded. Until the history error is cleared,
    // loadLatestLibrary() refuses.
    setHistoryError(std::nullopt);
}

void MacStore::writeHistoryPrivacy(const MacHistoryPrivacy& privacy)
{
    if (!m_readable || !m_privacyReadable)
        throw MacStoreError(LibraryError::unavailable);
    LibraryFiles::write(m_files.historyPrivacy(), encodeStoreJson(privacy.toJson()));
    // Compared before the assignment below, after which the two would always be equal.
    const bool retentionChanged = privacy.retention != m_privacy.retention;
    m_privacy = privacy;
    if (retentionChanged)
        Q_EMIT changed();
}

void MacStore::writeLearnedSpellings(const std::vector<WordEntry>& words)
{
    if (!m_hintsReadable)
        throw MacStoreError(LibraryError::unavailable);
    try {
        validatedLearnedWords(1, words);
    } catch (const LibraryFailure& refused) {
        throw MacStoreError(refused.error());
    }
    const QByteArray bytes = encodeStoreJson(MacLearnedVocabulary { 1, words }.toJson());
    // Loading reads this file with the same limit, so a larger one is refused here, while the
    // previous file is still in place.
    if (bytes.size() > LibraryFiles::maxLearnedSpellingsBytes)
        throw MacStoreError(LibraryError::unavailable);
    LibraryFiles::write(m_files.learnedSpellings(), bytes);
    m_learnedHints = words;
    m_learningError.reset();
    Q_EMIT changed();
    postLocalChange();
}

// Returns the library only if the file and memory agree, so that a caller never builds on one
// while the other differs. A missing file counts as an empty library, which passes only if memory
// is equally empty. `force` lifts the busy check alone.
LibraryData MacStore::loadLatestLibrary(bool force)
{
    if (!m_readable || !m_privacyReadable || (m_libraryBusy && !force) || m_historyError)
        throw MacStoreError(LibraryError::unavailable);
    LibraryData latest;
    if (LibraryFiles::exists(m_files.library()))
        latest = decodeLibrary(LibraryFiles::read(m_files.library(), LibraryFiles::maxLibraryBytes));
    if (!(latest == m_data))
        throw MacStoreError(LibraryError::unavailable);
    return latest;
}

void MacStore::applySyncedLibrary(LibraryData library, bool force)
{
    if (library.syncLearnedSpellings != m_learnedHints)
        writeLearnedSpellings(library.syncLearnedSpellings);
    // The spellings live in a file of their own, so they are taken out before the library is
    // compared and committed.
    library.syncLearnedSpellings.clear();
    // An unchanged library is not written again unless forced, which also spares a needless local
    // change signal.
    if (!force && library == m_data)
        return;
    commit(std::move(library));
}

} // namespace cantomelle
