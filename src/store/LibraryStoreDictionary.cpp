#include "store/LibraryStore.h"
#include "store/SpeechPriority.h"

#include <QUuid>

#include <algorithm>

namespace cantomelle {

WordsAndSnippets LibraryStore::applyWordsAndSnippets(
    const QString& text, const std::optional<QString>& locale, const DictionaryNearMatch::KnownWordTest& knownWord)
{
    return m_dictionaryPass.applyWordsAndSnippets(
        text, locale, knownWord, m_data.words, m_data.snippets, m_learnedHints);
}

QString LibraryStore::replaceSpokenWords(const QString& text, WordField field)
{
    return m_dictionaryPass.replaceSpokenWords(text, field, m_data.words);
}

const DictionaryPatternCache::Patterns& LibraryStore::compiledWordPatterns(WordField field)
{
    return m_dictionaryPass.compiledWordPatterns(field, m_data.words);
}

bool LibraryStore::isKnownWord(const QString& word)
{
    return m_dictionaryPass.isKnownWord(word);
}

std::vector<WordEntry> LibraryStore::wordsInSpeechPriorityOrder() const
{
    return cantomelle::wordsInSpeechPriorityOrder(m_data.words, m_speechPriority);
}

void LibraryStore::setSpeechPriority(const QUuid& id)
{
    if (m_libraryBusy || !m_readable || !m_privacyReadable || !m_speechPriorityReadable)
        throw LibraryStoreError(LibraryError::unavailable);
    const std::optional<std::vector<QUuid>> order = prioritizedOrder(id, m_data.words, m_speechPriority);
    if (!order)
        return;
    try {
        m_speechPriority = writeSpeechPriority(m_files.speechPriority(), *order, m_data.words);
    } catch (const FileFailure& failure) {
        throw LibraryStoreError(failure.error());
    }
    // The order stays on this device: no local change is posted.
    Q_EMIT changed();
}

LearnedSpellingOutcome LibraryStore::learnCorrectedWords(const QString& word, bool atSentenceStart)
{
    if (!m_readable || !m_privacyReadable || !m_hintsReadable)
        throw LibraryStoreError(LibraryError::unavailable);
    if (m_libraryBusy)
        return LearnedSpellingOutcome::notLearned;
    const LearnedSpellingChange change
        = learnCorrectedWord(word, atSentenceStart, m_data.words, m_learnedHints, QUuid::createUuid());
    if (!change.learned)
        return change.outcome;
    if (!change.mayFailQuietly) {
        writeLearnedSpellings(*change.learned);
        return change.outcome;
    }
    try {
        writeLearnedSpellings(*change.learned);
    } catch (const LibraryStoreError&) {
        // Only the order changed; the word is known either way.
    }
    return change.outcome;
}

void LibraryStore::removeLearnedSpelling(const QUuid& id)
{
    std::vector<WordEntry> kept = m_learnedHints;
    std::erase_if(kept, [&](const WordEntry& entry) { return entry.id == id; });
    writeLearnedSpellings(kept);
}

void LibraryStore::addLearnedSpellingToDictionary(const QUuid& id, const QString& spoken, const QString& written)
{
    const bool listed = std::any_of(
        m_learnedHints.begin(), m_learnedHints.end(), [&](const WordEntry& entry) { return entry.id == id; });
    if (m_libraryBusy || !listed)
        throw LibraryStoreError(LibraryError::unavailable);
    LibraryData library = m_data;
    try {
        library.words = wordsWithNewWord(m_data.words, spoken, written, QUuid::createUuid());
    } catch (const LibraryFailure& refused) {
        throw LibraryStoreError(refused.error());
    }
    commit(std::move(library));
    // The dictionary holds the word already when this throws.
    removeLearnedSpelling(id);
}

} // namespace cantomelle
