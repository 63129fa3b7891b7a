#pragma once

#include "personalize/NearMissRepair.h"
#include "runtime/Regex.h"
#include "store/DictionaryPatternCache.h"
#include "store/KnownWordCache.h"
#include "store/Snippet.h"
#include "store/WordEntry.h"

#include <QString>

#include <optional>
#include <vector>

namespace cantomelle {

class UserDefaults;

// One dictionary match to apply.
struct Replacement {
    TextRange range;
    QString written;
    // The word's index in the dictionary.
    std::size_t entry = 0;
};

struct WordsAndSnippets {
    QString text;
    // A snippet replaced the whole text.
    bool snippet = false;
};

// The user's vocabulary applied to dictated text: a whole-text snippet, or the dictionary
// words, spoken emoji and, for English, near-miss repair. Keeps the compiled patterns and the
// spell checker's answers between dictations. Main thread only; never fails.
class DictionaryPass {
public:
    DictionaryPass(SpellChecker& checker, const UserDefaults& defaults);

    WordsAndSnippets applyWordsAndSnippets(const QString& text, const std::optional<QString>& locale,
        const DictionaryNearMatch::KnownWordTest& knownWord, const std::vector<WordEntry>& words,
        const std::vector<Snippet>& snippets, const std::vector<WordEntry>& learnedHints);

    // Every match of a word's searched form outside e-mail addresses, replaced by its written
    // form; of overlapping matches the earliest, then the longest, then the first word wins.
    QString replaceSpokenWords(const QString& text, WordField field, const std::vector<WordEntry>& words);

    const DictionaryPatternCache::Patterns& compiledWordPatterns(WordField field, const std::vector<WordEntry>& words)
    {
        return m_patterns.compiledWordPatterns(field, words);
    }
    const DictionaryPatternCache& patternCache() const { return m_patterns; }

    bool isKnownWord(const QString& word) { return m_answers.isKnownWord(word); }
    const KnownWordCache& answers() const { return m_answers; }

private:
    const UserDefaults& m_defaults;
    DictionaryPatternCache m_patterns;
    KnownWordCache m_answers;
};

// The dictated text trimmed of white space, line breaks and punctuation at both ends.
QString trimmedForSnippet(const QString& text);

} // namespace cantomelle
