/*
 * Compiles one pattern per dictionary word and keeps the latest list for each searched field,
 * reusing it while the words compare equal.
 */
#include "store/DictionaryPatternCache.h"

#include "personalize/DictationWordPatterns.h"

namespace cantomelle {

namespace {

std::optional<Regex> patternOf(const WordEntry& word, WordField field)
{
    const QString& form = field == WordField::spoken ? word.spoken : word.written;
    if (form.isEmpty() || word.written.isEmpty())
        return std::nullopt;
    // A pattern that does not compile leaves only that word unmatched.
    return DictationWordPatterns::compile(form, field == WordField::spoken);
}

} // namespace

const DictionaryPatternCache::Patterns& DictionaryPatternCache::compiledWordPatterns(
    WordField field, const std::vector<WordEntry>& words)
{
    const auto found = m_entries.find(field);
    if (found != m_entries.end() && found->second.words == words)
        return found->second.patterns;
    Entry entry { words, {} };
    entry.patterns.reserve(words.size());
    for (const WordEntry& word : words)
        entry.patterns.push_back(patternOf(word, field));
    ++m_builds;
    // The returned reference holds until this field is rebuilt with another word list; std::map
    // keeps it valid when the other field's entry is added or replaced.
    return (m_entries[field] = std::move(entry)).patterns;
}

} // namespace cantomelle
