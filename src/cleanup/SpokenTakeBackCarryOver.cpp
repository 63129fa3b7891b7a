/*
 * Works out which take-backs a cleaned text has carried out and cuts just those from the spoken
 * text. applyEdits supplies the possible removals as token runs, the words of both texts become
 * numbers, and Alignment fills a table telling from which pairs of positions both texts can still
 * be read to their ends. A forward walk then follows that table to choose the removals.
 */
#include "cleanup/SpokenTakeBack.h"

#include "cleanup/SpokenTakeBackToken.h"
#include "cleanup/SpokenTakeBackWordTests.h"
#include "runtime/Text.h"

#include <QHash>

#include <algorithm>

namespace cantomelle::SpokenTakeBack {

namespace {

constexpr qsizetype kMaximumBytes = 5000;
constexpr int kMaximumTokens = 600;

// The two texts' words as numbers, equal where their keys are equal.
struct WordNumbers {
    std::vector<int> spoken;
    std::vector<int> cleaned;
    std::vector<bool> hesitation;
};

WordNumbers numbered(const TokenizedText& spoken, const std::vector<Token>& cleaned)
{
    QHash<QString, int> numbers;
    WordNumbers words;
    for (const Token& token : spoken.tokens()) {
        auto number = numbers.constFind(token.key);
        if (number == numbers.constEnd())
            number = numbers.insert(token.key, int(numbers.size()));
        words.spoken.push_back(*number);
        words.hesitation.push_back(isHesitation(token.key));
    }
    // A cleaned word that was never spoken gets -1, which equals no spoken number. Since cleaned
    // words can only be passed by a match, one such word makes the whole alignment fail.
    for (const Token& token : cleaned)
        words.cleaned.push_back(numbers.value(token.key, -1));
    return words;
}

// Which spoken words from i on can be matched against which cleaned words from j on,
// word for word, passing over hesitation sounds and jumping over take-backs.
class Alignment {
public:
    Alignment(const WordNumbers& words, const std::vector<std::vector<int>>& jumps)
        : m_words(words), m_jumps(jumps), m_rows(int(words.spoken.size()) + 1),
          m_columns(int(words.cleaned.size()) + 1), m_reach(std::size_t(m_rows) * std::size_t(m_columns), false)
    {
        const int spokenCount = m_rows - 1;
        // Both texts used up is the one state that holds by itself. The rest of this row stays
        // false: cleaned words left over after the last spoken word are a failure.
        m_reach[index(spokenCount, m_columns - 1)] = true;
        // Filled from the last spoken word back, because a cell reads only later rows: i + 1 or
        // the end of a jump. The last column is filled too, so that hesitations and take-backs can
        // still be passed once the cleaned words are used up.
        for (int i = spokenCount - 1; i >= 0; --i) {
            for (int j = m_columns - 1; j >= 0; --j)
                m_reach[index(i, j)] = matches(i, j) || passesHesitation(i, j) || jumpTarget(i, j).has_value();
        }
    }

    bool reaches(int i, int j) const { return m_reach[index(i, j)]; }

    bool matches(int i, int j) const
    {
        return j < m_columns - 1 && m_words.spoken[std::size_t(i)] == m_words.cleaned[std::size_t(j)]
            && reaches(i + 1, j + 1);
    }

    bool passesHesitation(int i, int j) const { return m_words.hesitation[std::size_t(i)] && reaches(i + 1, j); }

    // The nearest end of a take-back at i after which the rest still aligns.
    std::optional<int> jumpTarget(int i, int j) const
    {
        for (const int t : m_jumps[std::size_t(i)]) {
            if (reaches(t, j))
                return t;
        }
        return std::nullopt;
    }

private:
    std::size_t index(int i, int j) const { return std::size_t(i) * std::size_t(m_columns) + std::size_t(j); }

    // Words and jumps are held by reference and must outlive the alignment.
    const WordNumbers& m_words;
    const std::vector<std::vector<int>>& m_jumps;
    int m_rows;
    int m_columns;
    std::vector<bool> m_reach;
};

// Deletions of the take-backs the walk jumps over, preferring to keep a spoken word.
std::optional<std::vector<TextRange>> carriedOutDeletions(const TokenizedText& spoken, const Alignment& alignment)
{
    std::vector<TextRange> deletions;
    int i = 0;
    int j = 0;
    // From a reachable pair one of the first three branches applies, and each leads to another
    // reachable pair, so the caller checks reaches(0, 0) first. Matching is tried before skipping,
    // so a hesitation that the cleaned text kept is paired with its own word where the rest allows
    // it.
    while (i < spoken.count()) {
        if (alignment.matches(i, j)) {
            ++i;
            ++j;
        } else if (alignment.passesHesitation(i, j)) {
            ++i;
        } else if (const std::optional<int> t = alignment.jumpTarget(i, j)) {
            // Both ends are measured with startWithSigns, so the range stops where the kept word's
            // own stretch begins.
            const qsizetype from = spoken.startWithSigns(i);
            deletions.push_back({ from, spoken.startWithSigns(*t) - from });
            i = *t;
        } else {
            return std::nullopt;
        }
    }
    return deletions;
}

} // namespace

std::optional<QString> applyToCleaned(const QString& spoken, const QString& cleaned, const Context& context)
{
    if (utf8Length(spoken) > kMaximumBytes)
        return std::nullopt;
    const TokenizedText spokenText(spoken);
    const std::vector<Token> cleanedTokens = tokens(cleaned);
    // Bounds the alignment table to 601 by 601 cells.
    if (spokenText.count() == 0 || cleanedTokens.empty() || spokenText.count() > kMaximumTokens
        || cleanedTokens.size() > std::size_t(kMaximumTokens))
        return std::nullopt;

    const EditedText edited = applyEdits(spoken, context);
    if (edited.edits.empty())
        return std::nullopt;
    // Runs can chain: with 2 to 5 and 5 to 9, the walk can leave token 2 and land on 9 in two
    // jumps, or take only one of them.
    std::vector<std::vector<int>> jumps(std::size_t(spokenText.count()));
    for (const TokenRun& run : edited.edits)
        jumps[std::size_t(run.lower)].push_back(run.upper);
    for (std::vector<int>& list : jumps)
        std::sort(list.begin(), list.end());

    const WordNumbers words = numbered(spokenText, cleanedTokens);
    const Alignment alignment(words, jumps);
    if (!alignment.reaches(0, 0))
        return std::nullopt;
    const std::optional<std::vector<TextRange>> deletions = carriedOutDeletions(spokenText, alignment);
    if (!deletions || deletions->empty())
        return std::nullopt;
    QString result = spoken;
    // Cut from the last range back, so that the earlier starts, measured on the untouched spoken
    // text, still hold.
    for (auto range = deletions->rbegin(); range != deletions->rend(); ++range)
        result.remove(range->start, range->length);
    return result;
}

} // namespace cantomelle::SpokenTakeBack
