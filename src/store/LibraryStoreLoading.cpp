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
    adoptCheckpointLeftover();
    // A write cut short leaves its temporary copy, which may hold removed text; no write of
    // ours is under way yet. A failure is retried by the next removal pass.
    (void)m_files.removeWriteLeftovers();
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
    if (!LibraryFiles::exists(m_files.library()))
        return;
    try {
        m_data = decodeLibrary(LibraryFiles::read(m_files.library(), LibraryFiles::maxLibraryBytes));
    } catch (const LibraryStoreError&) {
        m_readable = false;
        setError(LibraryStoreMessages::libraryUnreadable());
    }
}

void LibraryStore::loadSpeechPriority()
{
    if (!LibraryFiles::exists(m_files.speechPriority()))
        return;
    try {
        m_speechPriority = decodeStoreJson(
            readSizedSideFile(m_files.speechPriority(), LibraryFiles::maxSpeechPriorityBytes), decodeSpeechPriority);
    } catch (const LibraryStoreError&) {
        m_speechPriorityReadable = false;
        setError(LibraryStoreMessages::speechPriorityUnreadable());
    }
}

bool LibraryStore::loadHistoryPrivacy()
{
    if (!LibraryFiles::exists(m_files.historyPrivacy()))
        return true;
    try {
        m_privacy = decodeStoreJson(
            LibraryFiles::read(m_files.historyPrivacy(), LibraryFiles::maxRecordBytes), HistoryPrivacy::fromJson);
        return true;
    } catch (const LibraryStoreError&) {
        // The library file is left alone; only what is shown is hidden.
        m_privacyReadable = false;
        m_data.history.clear();
        setHistoryError(LibraryStoreMessages::privacyUnreadable());
        setError(LibraryStoreMessages::privacyUnreadable());
        return false;
    }
}

void LibraryStore::loadLearnedSpellings()
{
    if (!LibraryFiles::exists(m_files.learnedSpellings()))
        return;
    const auto unreadable = [this] {
        m_hintsReadable = false;
        m_learningError = LibraryStoreMessages::learnedSpellingsUnreadable();
        Q_EMIT changed();
    };
    try {
        const auto vocabulary
            = decodeStoreJson(readSizedSideFile(m_files.learnedSpellings(), LibraryFiles::maxLearnedSpellingsBytes),
                LearnedVocabulary::fromJson);
        validatedLearnedWords(vocabulary.version, vocabulary.words);
        m_learnedHints = vocabulary.words;
        Q_EMIT changed();
    } catch (const LibraryStoreError&) {
        unreadable();
    } catch (const LibraryFailure&) {
        unreadable();
    }
}

} // namespace cantomelle
