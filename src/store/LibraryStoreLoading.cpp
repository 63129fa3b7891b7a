#include "runtime/Background.h"
#include "runtime/Clock.h"
#include "runtime/MainThread.h"
#include "runtime/OneShot.h"
#include "store/LearnedVocabulary.h"
#include "store/LearnedWords.h"
#include "store/LibraryStore.h"
#include "store/LibraryStoreMessages.h"
#include "store/SpeechPriority.h"
#include "store/StoreCoding.h"

#include <QPointer>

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

// Resumes on a later turn of the event loop than the one it was called in.
QCoro::Task<void> laterTurn()
{
    OneShot<> posted;
    postToMain([posted] { posted.complete(); });
    co_await posted;
}

} // namespace

void LibraryStore::load()
{
    m_records.adoptCheckpointLeftover();
    // A write cut short leaves its temporary copy, which may hold removed text; no write of
    // ours is under way yet. A failure is retried by the next removal pass.
    (void)m_writes.files().removeWriteLeftovers();
    // Nothing to read: there is no wait for the worker.
    if (!LibraryFiles::exists(m_writes.files().library()))
        m_state.loaded = true;
    loadSpeechPriority();
    const bool privacyRead = loadHistoryPrivacy();
    if (privacyRead)
        loadLearnedSpellings();
    // Nothing awaits it: it holds the write turn, so every later write comes after it.
    (void)runLaunchWrites(privacyRead);
}

QCoro::Task<bool> LibraryStore::loadLibraryInTurn()
{
    const QPointer<LibraryStore> alive(this);
    std::optional<LibraryData> library;
    try {
        auto read = m_writes.readLibraryInTurn();
        library = co_await std::move(read);
    } catch (const LibraryStoreError&) {
        // Left as it is on disk: every write that would replace it is refused.
    }
    // A small file may be read before the constructor returns: published later all the same,
    // so that whoever built the store sees it loading and hears when it has loaded.
    co_await laterTurn();
    if (!alive)
        co_return false;
    if (!library) {
        m_state.readable = false;
        // A side file's sentence, set while this was read, stays, as it did when this came first.
        if (!m_state.error)
            setError(LibraryStoreMessages::libraryUnreadable());
        library.emplace();
    }
    // Only what is shown is hidden; the file keeps the history.
    if (!m_state.privacyReadable)
        library->history.clear();
    m_state.publishLoaded(std::move(*library));
    co_return true;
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

QCoro::Task<void> LibraryStore::runLaunchWrites(bool privacyRead)
{
    // The store may be let go once loaded, while the work after the load is on the worker.
    const QPointer<LibraryStore> alive(this);
    {
        const SerialQueue::Turn turn = co_await m_writes.take();
        if (!m_state.loaded) {
            const bool stillOpen = co_await loadLibraryInTurn();
            if (!stillOpen)
                co_return;
        }
        if (!privacyRead)
            co_return;
        try {
            co_await m_removal.applyRetentionInTurn(Clock::current().date());
        } catch (const LibraryStoreError&) {
            // Its own sentence is in historyError; the next removal pass retries.
        }
        co_await m_records.recoverCheckpointInTurn();
        if (!alive)
            co_return;
        co_await m_writes.primeInTurn();
        if (!alive)
            co_return;
    }
    m_state.setRestorePending(LibraryFiles::exists(m_writes.files().restorePending()));
    if (!m_state.error)
        setError(pendingRecoveryMessage());
}

} // namespace cantomelle
