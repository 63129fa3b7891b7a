#pragma once

#include "runtime/Regex.h"
#include "store/WordEntry.h"

#include <map>
#include <optional>
#include <vector>

namespace cantomelle {

// Which form of the dictionary words is searched for; the replacement is always `written`.
enum class WordField { spoken, written };

// The compiled patterns of the dictionary words, per searched field, kept with the word list
// they were built from and rebuilt only when the list differs: compiling is the expensive step.
class DictionaryPatternCache {
public:
    // One pattern or nothing per word, parallel to `words`: nothing for a word whose searched
    // or written form is empty, or whose pattern does not compile.
    using Patterns = std::vector<std::optional<Regex>>;

    const Patterns& compiledWordPatterns(WordField field, const std::vector<WordEntry>& words);

    // How many times a pattern list was built.
    int builds() const { return m_builds; }

private:
    struct Entry {
        std::vector<WordEntry> words;
        Patterns patterns;
    };

    std::map<WordField, Entry> m_entries;
    int m_builds = 0;
};

} // namespace cantomelle
