/*
 * Declares the one object through which dictated text meets the user's words and through which
 * those words change. Plain methods return at once, while those returning a task wait for a turn
 * among the library's writes and report failure by throwing from the awaited task. The object
 * works on library state it does not own, so its results follow changes made elsewhere.
 */
#pragma once

#include "personalize/CorrectionWorthLearning.h"
#include "store/DictationEditOutcome.h"
#include "store/DictionaryPass.h"
#include "store/LearnedSpellingLearning.h"
#include "store/LibraryState.h"
#include "store/LibraryWrites.h"
#include "store/WordEntry.h"

#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace cantomelle {

class SpellChecker;
class UserDefaults;

// The user's vocabulary: dictionary words and snippets in dictated text, the speech-hint
// order, learned spellings and the words a transcript edit fixed. Main thread only.
class StoreVocabulary {
public:
    // Keeps references to all four arguments, so they must outlive this object and any of its
    // tasks still running.
    StoreVocabulary(LibraryState& state, LibraryWrites& writes, SpellChecker& checker, const UserDefaults& defaults);

    // Never fail; they read memory only.
    WordsAndSnippets applyWordsAndSnippets(
        const QString& text, const std::optional<QString>& locale, const DictionaryNearMatch::KnownWordTest& knownWord);
    QString replaceSpokenWords(const QString& text, WordField field);
    const DictionaryPatternCache::Patterns& compiledWordPatterns(WordField field);
    bool isKnownWord(const QString& word);
    const DictionaryPass& dictionaryPass() const { return m_dictionaryPass; }

    std::vector<WordEntry> wordsInSpeechPriorityOrder() const;
    QCoro::Task<void> setSpeechPriority(QUuid id);

    // The task methods take their arguments by value because they are still used after a
    // suspension, when a caller's own variables may be gone.
    QCoro::Task<LearnedSpellingOutcome> learnCorrectedWords(QString word, bool atSentenceStart);
    QCoro::Task<void> removeLearnedSpelling(QUuid id);
    QCoro::Task<void> addLearnedSpellingToDictionary(QUuid id, QString spoken, QString written);

    // Without a value for learning the user's setting decides, and an empty wordCheck falls back
    // to the spell checker given at construction.
    QCoro::Task<DictationEditOutcome> saveTranscriptEdit(
        QUuid id, QString text, std::optional<bool> learning, MisspelledLookup wordCheck);

private:
    // The caller must hold a turn from LibraryWrites for the whole call.
    QCoro::Task<void> removeLearnedSpellingInTurn(QUuid id);

    LibraryState& m_state;
    LibraryWrites& m_writes;
    SpellChecker& m_checker;
    const UserDefaults& m_defaults;
    DictionaryPass m_dictionaryPass;
};

} // namespace cantomelle
