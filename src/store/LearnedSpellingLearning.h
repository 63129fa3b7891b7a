#pragma once

#include "store/WordEntry.h"

#include <QString>

#include <optional>
#include <vector>

namespace cantomelle {

// At most this many learned spellings; new words are refused beyond it.
inline constexpr std::size_t kLearnedSpellingLimit = 500;

enum class LearnedSpellingOutcome { added, updated, alreadyKnown, notLearned };

// The key of a word: composed, trimmed of white space and line breaks, lower-cased.
QString learnedSpellingKey(const QString& word);

// The key of the entry's spoken form, or else of its written form, equals the key.
bool isDictionaryMatch(const WordEntry& entry, const QString& key);

// The new form is only the existing form capitalised as at the start of a sentence.
bool isCapitalizedVariant(const QString& existing, const QString& newForm);

// What learning one corrected word does to the learned spellings.
struct LearnedSpellingChange {
    LearnedSpellingOutcome outcome = LearnedSpellingOutcome::notLearned;
    // The list to write, when it changes.
    std::optional<std::vector<WordEntry>> learned;
    // Only a move to the front: a failure to write it does not fail the call.
    bool mayFailQuietly = false;
};

// Learning `word` given the dictionary words and the learned spellings, most recent first.
// `newId` is the identifier a new learned spelling gets.
LearnedSpellingChange learnCorrectedWord(const QString& word, bool atSentenceStart, const std::vector<WordEntry>& words,
    const std::vector<WordEntry>& learned, const QUuid& newId);

// The dictionary words with a new word in front, for keeping a learned spelling in the
// dictionary. Throws LibraryFailure: duplicatePhrase when a word is already spoken so (compared
// trimmed and lower-cased).
std::vector<WordEntry> wordsWithNewWord(
    const std::vector<WordEntry>& words, const QString& spoken, const QString& written, const QUuid& newId);

} // namespace cantomelle
