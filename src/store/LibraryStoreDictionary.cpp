/*
 * Applies the dictionary to text, and keeps two side lists beside it: the speech priority order
 * and the learned spellings. Text passes work directly on the lists in memory. Changes go through
 * the write queue: a public method takes a turn, checks the state once the turn has come, and
 * calls an InTurn method that needs the turn already held. Moving a learned spelling into the
 * dictionary takes two writes under one turn.
 */
#include "runtime/Background.h"
#include "store/LibraryStore.h"
#include "store/SpeechPriority.h"

#include <QUuid>

#include <algorithm>

namespace cantomelle {

WordsAndSnippets LibraryStore::applyWordsAndSnippets(
    const QString& text, const std::optional<QString>& locale, const DictionaryNearMatch::KnownWordTest& knownWord)
{
    // The current words, snippets and hints are handed over at each call, so the pass does not
    // depend on an earlier copy of them.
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
    // The namespace is needed: inside the class the plain name finds this method, which takes no
    // arguments, and hides the free function.
    return cantomelle::wordsInSpeechPriorityOrder(m_data.words, m_speechPriority);
}

QCoro::Task<void> LibraryStore::setSpeechPriority(QUuid id)
{
    if (m_closing)
        throw LibraryStoreError(LibraryError::unavailable);
    const SerialQueue::Turn turn = co_await m_writes.take();
    // Tested after the wait, because a write that ran earlier in the queue may have changed these
    // flags.
    if (m_libraryBusy || !m_readable || !m_privacyReadable || !m_speechPriorityReadable)
        throw LibraryStoreError(LibraryError::unavailable);
    // No order means there is nothing to change: the file is not written and no signal goes out.
    std::optional<std::vector<QUuid>> order = prioritizedOrder(id, m_data.words, m_speechPriority);
    if (!order)
        co_return;
    co_await writeSpeechPriorityInTurn(std::move(*order));
}

QCoro::Task<void> LibraryStore::writeSpeechPriorityInTurn(std::vector<QUuid> order)
{
    // The worker gets its own copies of the path, order and words, so it never reads the store's
    // members from another thread.
    auto write = [path = m_files.speechPriority(), order = std::move(order), words = m_data.words] {
        return writeSpeechPriority(path, order, words);
    };
    std::optional<FileError> failed;
    try {
        // The assignment happens only when the write succeeds; after a failure the earlier order
        // stays in memory.
        m_speechPriority = co_await runInBackground(std::move(write));
    } catch (const FileFailure& failure) {
        failed = failure.error();
    }
    // The file error is rethrown as the store's own type, which is what callers of the store
    // catch.
    if (failed)
        throw LibraryStoreError(std::move(*failed));
    // The order stays on this device: no local change is posted.
    Q_EMIT changed();
}

void LibraryStore::setLearningError(std::optional<QString> message)
{
    // An unchanged message sends no signal, so repeating the same error does not make listeners
    // refresh.
    if (m_learningError == message)
        return;
    m_learningError = std::move(message);
    Q_EMIT changed();
}

QCoro::Task<LearnedSpellingOutcome> LibraryStore::learnCorrectedWords(QString word, bool atSentenceStart)
{
    if (m_closing)
        throw LibraryStoreError(LibraryError::unavailable);
    const SerialQueue::Turn turn = co_await m_writes.take();
    if (!m_readable || !m_privacyReadable || !m_hintsReadable)
        throw LibraryStoreError(LibraryError::unavailable);
    // A busy library is an ordinary outcome here, unlike the unreadable files above, which throw.
    if (m_libraryBusy)
        co_return LearnedSpellingOutcome::notLearned;
    LearnedSpellingChange change
        = learnCorrectedWord(word, atSentenceStart, m_data.words, m_learnedHints, QUuid::createUuid());
    // Without a new list there is nothing to write, and the outcome alone tells the caller why.
    if (!change.learned)
        co_return change.outcome;
    // When the failure matters, the write's exception reaches the caller in place of the outcome.
    if (!change.mayFailQuietly) {
        co_await writeLearnedSpellingsInTurn(std::move(*change.learned));
        co_return change.outcome;
    }
    try {
        co_await writeLearnedSpellingsInTurn(std::move(*change.learned));
    } catch (const LibraryStoreError&) {
        // Only the order changed; the word is known either way.
    }
    co_return change.outcome;
}

QCoro::Task<void> LibraryStore::removeLearnedSpelling(QUuid id)
{
    if (m_closing)
        throw LibraryStoreError(LibraryError::unavailable);
    const SerialQueue::Turn turn = co_await m_writes.take();
    co_await removeLearnedSpellingInTurn(id);
}

QCoro::Task<void> LibraryStore::removeLearnedSpellingInTurn(QUuid id)
{
    // Edits a copy, so the list in memory is untouched by the edit itself if the write throws. An
    // id that is not listed leaves the copy as it was, and it is still written.
    std::vector<WordEntry> kept = m_learnedHints;
    std::erase_if(kept, [&](const WordEntry& entry) { return entry.id == id; });
    co_await writeLearnedSpellingsInTurn(std::move(kept));
}

QCoro::Task<void> LibraryStore::addLearnedSpellingToDictionary(QUuid id, QString spoken, QString written)
{
    if (m_closing)
        throw LibraryStoreError(LibraryError::unavailable);
    const SerialQueue::Turn turn = co_await m_writes.take();
    // Looked up after the wait: a spelling removed by an earlier turn is no longer listed, and the
    // request is refused before the dictionary changes.
    const bool listed = std::any_of(
        m_learnedHints.begin(), m_learnedHints.end(), [&](const WordEntry& entry) { return entry.id == id; });
    if (m_libraryBusy || !listed)
        throw LibraryStoreError(LibraryError::unavailable);
    LibraryData library = m_data;
    try {
        // The new dictionary word gets an id of its own, separate from the learned spelling's id,
        // which is still needed for the removal below.
        library.words = wordsWithNewWord(m_data.words, spoken, written, QUuid::createUuid());
    } catch (const LibraryFailure& refused) {
        throw LibraryStoreError(refused.error());
    }
    // The dictionary goes first. If this commit throws, the learned spelling is still listed and
    // the request can be made again.
    co_await commitInTurn(std::move(library));
    // The dictionary holds the word already when this throws.
    co_await removeLearnedSpellingInTurn(id);
}

} // namespace cantomelle
