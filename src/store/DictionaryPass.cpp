/*
 * Turns dictated text into its final wording. A snippet whose phrase equals the whole trimmed text
 * wins outright; otherwise dictionary matches are collected, sorted and applied in one
 * left-to-right sweep, then emoji are applied and, for an English locale with the setting on, near
 * misses are repaired. Compiled patterns and known-word answers persist in the two cache members,
 * so repeated calls with the same word list skip the compiling.
 */
#include "store/DictionaryPass.h"

#include "cleanup/EnglishLocale.h"
#include "cleanup/SpokenEmailAddresses.h"
#include "cleanup/SpokenEmoji.h"
#include "cleanup/TextRanges.h"
#include "personalize/DictationWordPatterns.h"
#include "personalize/DictionarySettings.h"

#include <algorithm>

namespace cantomelle {

namespace {

bool isTrimmed(char32_t scalar)
{
    return QChar::isSpace(scalar) || QChar::isPunct(scalar);
}

// Whether a range starts and ends on character boundaries: never inside a surrogate pair.
bool fallsOnCharacters(QStringView text, TextRange range)
{
    // A pair is split when the offset lies between its two units: with an emoji at units 3 and 4,
    // offset 4 is refused while 3 and 5 pass. Offsets 0 and the text's size never split.
    const auto splitsPair = [&](qsizetype at) {
        return at > 0 && at < text.size() && text[at].isLowSurrogate() && text[at - 1].isHighSurrogate();
    };
    return range.start >= 0 && range.end() <= text.size() && !splitsPair(range.start) && !splitsPair(range.end());
}

std::vector<Replacement> replacementsOf(
    const QString& text, const std::vector<WordEntry>& words, const DictionaryPatternCache::Patterns& patterns)
{
    const std::vector<TextRange> protectedRanges = emailAddressRanges(text);
    std::vector<Replacement> replacements;
    // Patterns run parallel to the words, so one index serves both; an empty slot is a word that
    // cannot be searched for.
    for (std::size_t i = 0; i < words.size() && i < patterns.size(); ++i) {
        if (!patterns[i])
            continue;
        for (const RegexMatch& match : patterns[i]->allMatches(text)) {
            const TextRange range = match.range();
            if (intersectsAny(range, protectedRanges)
                || !DictationWordPatterns::shouldReplace(range.start, range.length, text, words[i].written))
                continue;
            replacements.push_back({ range, words[i].written, i });
        }
    }
    // The order decides which overlapping match survives, since the caller takes the first that
    // fits. Matches of lengths 8 and 3 both starting at 0 put the longer first, and the shorter
    // then starts before the cursor at 8 and is dropped. The entry index settles equal ranges,
    // which std::sort alone would leave in no fixed order.
    std::sort(replacements.begin(), replacements.end(), [](const Replacement& a, const Replacement& b) {
        if (a.range.start != b.range.start)
            return a.range.start < b.range.start;
        if (a.range.length != b.range.length)
            return a.range.length > b.range.length;
        return a.entry < b.entry;
    });
    return replacements;
}

} // namespace

QString trimmedForSnippet(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // Reads the scalar that starts at `i`, or ends at `i` when going backwards, with its length in
    // UTF-16 units. A pair is joined only inside the range still left; a lone surrogate counts as
    // one unit by itself.
    const auto scalarAt = [&](qsizetype i, bool backwards) -> std::pair<char32_t, qsizetype> {
        if (!backwards && text[i].isHighSurrogate() && i + 1 < end && text[i + 1].isLowSurrogate())
            return { QChar::surrogateToUcs4(text[i], text[i + 1]), 2 };
        if (backwards && text[i].isLowSurrogate() && i > start && text[i - 1].isHighSurrogate())
            return { QChar::surrogateToUcs4(text[i - 1], text[i]), 2 };
        return { text[i].unicode(), 1 };
    };
    while (start < end) {
        const auto [scalar, units] = scalarAt(start, false);
        if (!isTrimmed(scalar))
            break;
        start += units;
    }
    while (end > start) {
        const auto [scalar, units] = scalarAt(end - 1, true);
        if (!isTrimmed(scalar))
            break;
        end -= units;
    }
    return text.mid(start, end - start);
}

DictionaryPass::DictionaryPass(SpellChecker& checker, const UserDefaults& defaults)
    : m_defaults(defaults), m_answers(checker)
{
}

QString DictionaryPass::replaceSpokenWords(const QString& text, WordField field, const std::vector<WordEntry>& words)
{
    const DictionaryPatternCache::Patterns& patterns = m_patterns.compiledWordPatterns(field, words);
    QString result;
    qsizetype cursor = 0;
    // A skipped match leaves the cursor where it is, so a later match overlapping only the skipped
    // one can still apply. Ranges refer to the original text, which is why the result is built
    // separately instead of edited in place.
    for (const Replacement& replacement : replacementsOf(text, words, patterns)) {
        if (!fallsOnCharacters(text, replacement.range) || replacement.range.start < cursor)
            continue;
        result += QStringView(text).mid(cursor, replacement.range.start - cursor);
        result += replacement.written;
        cursor = replacement.range.end();
    }
    result += QStringView(text).mid(cursor);
    return result;
}

WordsAndSnippets DictionaryPass::applyWordsAndSnippets(const QString& text, const std::optional<QString>& locale,
    const DictionaryNearMatch::KnownWordTest& knownWord, const std::vector<WordEntry>& words,
    const std::vector<Snippet>& snippets, const std::vector<WordEntry>& learnedHints)
{
    // Canonically equivalent texts compare equal, as the platform's comparison has them.
    const QString trimmed = trimmedForSnippet(text).normalized(QString::NormalizationForm_C);
    // "My address." is trimmed to "My address" and so matches the phrase "my address". The first
    // matching snippet returns its text as it is, with no word, emoji or repair step applied to
    // it.
    for (const Snippet& snippet : snippets) {
        if (snippet.phrase.normalized(QString::NormalizationForm_C).compare(trimmed, Qt::CaseInsensitive) == 0)
            return { snippet.text, true };
    }
    // Emoji are looked for in the text after word replacement, and the repair below sees the
    // result of both.
    const QString replaced = SpokenEmoji::apply(replaceSpokenWords(text, WordField::spoken, words), m_defaults);
    if (!nearMissRepairEnabled(m_defaults) || !locale || !isEnglishLocale(*locale))
        return { replaced, false };
    QStringList saved;
    saved.reserve(qsizetype(words.size() + learnedHints.size()));
    for (const WordEntry& word : words)
        saved.append(word.written);
    for (const WordEntry& word : learnedHints)
        saved.append(word.written);
    // An empty `knownWord` falls back to this object's own cached spell checker answers.
    const DictionaryNearMatch::KnownWordTest storeTest = [this](const QString& word) { return isKnownWord(word); };
    return { DictionaryNearMatch::repair(replaced, saved, knownWord ? knownWord : storeTest), false };
}

} // namespace cantomelle
