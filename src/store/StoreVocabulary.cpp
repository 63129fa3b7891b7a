/*
 * Answers vocabulary lookups from the library state in memory and sends changes to it through
 * LibraryWrites. Lookups that need words or snippets pass the current lists to the dictionary pass
 * on each call, so they follow the state without being told of changes. A changing method refuses
 * once the writes are closing, waits for its turn, and only then reads the state it builds on. The
 * methods whose names end in InTurn take no turn themselves and rely on the caller holding one.
 */
#include "store/StoreVocabulary.h"

#include "runtime/Background.h"
#include "store/LibraryStoreError.h"
#include "store/SpeechPriority.h"

#include <QUuid>

#include <algorithm>

namespace cantomelle {

StoreVocabulary::StoreVocabulary(
    LibraryState& state, LibraryWrites& writes, SpellChecker& checker, const UserDefaults& defaults)
    : m_state(state), m_writes(writes), m_checker(checker), m_defaults(defaults), m_dictionaryPass(checker, defaults)
{
}

WordsAndSnippets StoreVocabulary::applyWordsAndSnippets(
    const QString& text, const std::optional<QString>& locale, const DictionaryNearMatch::KnownWordTest& knownWord)
{
    return m_dictionaryPass.applyWordsAndSnippets(
        text, locale, knownWord, m_state.data.words, m_state.data.snippets, m_state.learnedHints);
}

QString StoreVocabulary::replaceSpokenWords(const QString& text, WordField field)
{
    return m_dictionaryPass.replaceSpokenWords(text, field, m_state.data.words);
}

const DictionaryPatternCache::Patterns& StoreVocabulary::compiledWordPatterns(WordField field)
{
    return m_dictionaryPass.compiledWordPatterns(field, m_state.data.words);
}

bool StoreVocabulary::isKnownWord(const QString& word)
{
    return m_dictionaryPass.isKnownWord(word);
}

std::vector<WordEntry> StoreVocabulary::wordsInSpeechPriorityOrder() const
{
    // Qualified because the member function of the same name would otherwise hide the free
    // function.
    return cantomelle::wordsInSpeechPriorityOrder(m_state.data.words, m_state.speechPriority);
}

QCoro::Task<void> StoreVocabulary::setSpeechPriority(QUuid id)
{
    if (m_writes.closing())
        throw LibraryStoreError(LibraryError::unavailable);
    // The turn lasts as long as this local, so it covers the write below. The state is checked
    // after the wait because an earlier turn may have changed it.
    const SerialQueue::Turn turn = co_await m_writes.take();
    if (m_state.libraryBusy || !m_state.readable || !m_state.privacyReadable || !m_state.speechPriorityReadable)
        throw LibraryStoreError(LibraryError::unavailable);
    // Built from the priority as it stands in this turn, so a change made while waiting is not
    // overwritten. An identifier that is not in the dictionary ends the call quietly, with nothing
    // written.
    std::optional<std::vector<QUuid>> order = prioritizedOrder(id, m_state.data.words, m_state.speechPriority);
    if (!order)
        co_return;
    co_await m_writes.writeSpeechPriorityInTurn(std::move(*order));
}

QCoro::Task<LearnedSpellingOutcome> StoreVocabulary::learnCorrectedWords(QString word, bool atSentenceStart)
{
    if (m_writes.closing())
        throw LibraryStoreError(LibraryError::unavailable);
    const SerialQueue::Turn turn = co_await m_writes.take();
    if (!m_state.readable || !m_state.privacyReadable || !m_state.hintsReadable)
        throw LibraryStoreError(LibraryError::unavailable);
    // A busy library is an ordinary outcome here, not an error as in setSpeechPriority; only
    // unreadable state throws.
    if (m_state.libraryBusy)
        co_return LearnedSpellingOutcome::notLearned;
    LearnedSpellingChange change
        = learnCorrectedWord(word, atSentenceStart, m_state.data.words, m_state.learnedHints, QUuid::createUuid());
    // Without a new list there is nothing to write, and the outcome alone tells the caller what
    // was decided.
    if (!change.learned)
        co_return change.outcome;
    // Here a failed write reaches the caller, because reporting the outcome would claim something
    // that was not stored.
    if (!change.mayFailQuietly) {
        co_await m_writes.writeLearnedSpellingsInTurn(std::move(*change.learned));
        co_return change.outcome;
    }
    try {
        co_await m_writes.writeLearnedSpellingsInTurn(std::move(*change.learned));
    } catch (const LibraryStoreError&) {
        // Only the order changed; the word is known either way.
    }
    co_return change.outcome;
}

QCoro::Task<void> StoreVocabulary::removeLearnedSpelling(QUuid id)
{
    if (m_writes.closing())
        throw LibraryStoreError(LibraryError::unavailable);
    const SerialQueue::Turn turn = co_await m_writes.take();
    // The turn is taken here and not in the shared helper, because addLearnedSpellingToDictionary
    // calls that helper while it already holds one.
    co_await removeLearnedSpellingInTurn(id);
}

QCoro::Task<void> StoreVocabulary::removeLearnedSpellingInTurn(QUuid id)
{
    // Works on a copy, so the list in memory is not altered by this step if the write fails. An
    // unknown identifier removes nothing, and the list is still written.
    std::vector<WordEntry> kept = m_state.learnedHints;
    std::erase_if(kept, [&](const WordEntry& entry) { return entry.id == id; });
    co_await m_writes.writeLearnedSpellingsInTurn(std::move(kept));
}

QCoro::Task<void> StoreVocabulary::addLearnedSpellingToDictionary(QUuid id, QString spoken, QString written)
{
    if (m_writes.closing())
        throw LibraryStoreError(LibraryError::unavailable);
    const SerialQueue::Turn turn = co_await m_writes.take();
    // Looked up within the turn, since the spelling may have been removed while this call waited.
    const bool listed = std::any_of(m_state.learnedHints.begin(), m_state.learnedHints.end(),
        [&](const WordEntry& entry) { return entry.id == id; });
    if (m_state.libraryBusy || !listed)
        throw LibraryStoreError(LibraryError::unavailable);
    // The new word goes into a copy of the library, so a refused word leaves the state as it was.
    LibraryData library = m_state.data;
    try {
        library.words = wordsWithNewWord(m_state.data.words, spoken, written, QUuid::createUuid());
    } catch (const LibraryFailure& refused) {
        // Passes on the reason for the refusal in the exception type that the other methods here
        // throw.
        throw LibraryStoreError(refused.error());
    }
    // The dictionary is committed before the learned spelling is removed. A failure between the
    // two leaves the word in both lists; the opposite order could leave it in neither.
    co_await m_writes.commitInTurn(std::move(library));
    // The dictionary holds the word already when this throws.
    co_await removeLearnedSpellingInTurn(id);
}

} // namespace cantomelle
