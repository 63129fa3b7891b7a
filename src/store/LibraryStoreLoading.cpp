#include "runtime/Clock.h"
#include "store/LearnedVocabulary.h"
#include "store/LearnedWords.h"
#include "store/LibraryStore.h"
#include "store/LibraryStoreMessages.h"
#include "store/SpeechPriority.h"
#include "store/StoreCoding.h"

namespace cantomelle {

namespace {

// A side file with a size limit of its own: an empty file is as unreadable as one too large.
QByteArray readSizedSideFile(const QString& path, qint64 maxBytes)
{
    QByteArray bytes = LibraryFiles::read(path, maxBytes);
    if (bytes.isEmpty())
        throw LibraryStoreError(LibraryCodingError { QStringLiteral("The file is empty.") });
    return bytes;
}

} // namespace

void LibraryStore::load()
{
    m_records.adoptCheckpointLeftover();
    // A write cut short leaves its temporary copy, which may hold removed text; no write of
    // ours is under way yet. A failure is retried by the next removal pass.
    (void)m_writes.files().removeWriteLeftovers();
    loadLibrary();
    loadSpeechPriority();
    if (!loadHistoryPrivacy())
        return;
    loadLearnedSpellings();
    // Nothing awaits it: it holds the write turn, so every later write comes after it.
    (void)runLaunchWrites();
}

void LibraryStore::loadLibrary()
{
    if (!LibraryFiles::exists(m_writes.files().library()))
        return;
    try {
        m_state.data = LibraryWrites::decodeLibrary(
            LibraryFiles::read(m_writes.files().library(), LibraryFiles::maxLibraryBytes));
    } catch (const LibraryStoreError&) {
        m_state.readable = false;
        setError(LibraryStoreMessages::libraryUnreadable());
    }
}

void LibraryStore::loadSpeechPriority()
{
    if (!LibraryFiles::exists(m_writes.files().speechPriority()))
        return;
    try {
        m_state.speechPriority = decodeStoreJson(
            readSizedSideFile(m_writes.files().speechPriority(), LibraryFiles::maxSpeechPriorityBytes),
            decodeSpeechPriority);
    } catch (const LibraryStoreError&) {
        m_state.speechPriorityReadable = false;
        setError(LibraryStoreMessages::speechPriorityUnreadable());
    }
}

bool LibraryStore::loadHistoryPrivacy()
{
    if (!LibraryFiles::exists(m_writes.files().historyPrivacy()))
        return true;
    try {
        m_state.privacy
            = decodeStoreJson(LibraryFiles::read(m_writes.files().historyPrivacy(), LibraryFiles::maxRecordBytes),
                HistoryPrivacy::fromJson);
        return true;
    } catch (const LibraryStoreError&) {
        // The library file is left alone; only what is shown is hidden.
        m_state.privacyReadable = false;
        m_state.data.history.clear();
        m_state.setHistoryError(LibraryStoreMessages::privacyUnreadable());
        setError(LibraryStoreMessages::privacyUnreadable());
        return false;
    }
}

void LibraryStore::loadLearnedSpellings()
{
    if (!LibraryFiles::exists(m_writes.files().learnedSpellings()))
        return;
    const auto unreadable = [this] {
        m_state.hintsReadable = false;
        m_state.learningError = LibraryStoreMessages::learnedSpellingsUnreadable();
        Q_EMIT changed();
    };
    try {
        const auto vocabulary = decodeStoreJson(
            readSizedSideFile(m_writes.files().learnedSpellings(), LibraryFiles::maxLearnedSpellingsBytes),
            LearnedVocabulary::fromJson);
        validatedLearnedWords(vocabulary.version, vocabulary.words);
        m_state.learnedHints = vocabulary.words;
        Q_EMIT changed();
    } catch (const LibraryStoreError&) {
        unreadable();
    } catch (const LibraryFailure&) {
        unreadable();
    }
}

QCoro::Task<void> LibraryStore::runLaunchWrites()
{
    {
        const SerialQueue::Turn turn = co_await m_writes.take();
        try {
            co_await m_removal.applyRetentionInTurn(Clock::current().date());
        } catch (const LibraryStoreError&) {
            // Its own sentence is in historyError; the next removal pass retries.
        }
        co_await m_records.recoverCheckpointInTurn();
    }
    m_state.setRestorePending(LibraryFiles::exists(m_writes.files().restorePending()));
    if (!m_state.error)
        setError(pendingRecoveryMessage());
}

} // namespace cantomelle
