#include "cleanup/SpokenTakeBack.h"

#include "cleanup/SpokenTakeBackToken.h"
#include "cleanup/SpokenTakeBackWordTests.h"
#include "runtime/Text.h"

#include <algorithm>

namespace cantomelle::SpokenTakeBack {

namespace {

constexpr qsizetype kMaximumBytes = 5000;
constexpr int kMaximumTokens = 600;

// Which spoken tokens from i on can be matched against which cleaned keys from j on,
// word for word, passing over hesitation sounds and jumping over take-backs.
class Alignment {
public:
    Alignment(const TokenizedText& spoken, const QStringList& cleaned, const std::vector<std::vector<int>>& jumps)
        : m_spoken(spoken), m_cleaned(cleaned), m_jumps(jumps), m_rows(spoken.count() + 1),
          m_columns(int(cleaned.size()) + 1), m_reach(std::size_t(m_rows) * std::size_t(m_columns), false)
    {
        const int spokenCount = m_rows - 1;
        at(spokenCount, m_columns - 1) = true;
        for (int i = spokenCount - 1; i >= 0; --i) {
            for (int j = m_columns - 1; j >= 0; --j)
                at(i, j) = matches(i, j) || passesHesitation(i, j) || jumpTarget(i, j).has_value();
        }
    }

    bool reaches(int i, int j) const { return m_reach[index(i, j)]; }

    bool matches(int i, int j) const
    {
        return j < m_columns - 1 && m_spoken.key(i) == m_cleaned[j] && reaches(i + 1, j + 1);
    }

    bool passesHesitation(int i, int j) const { return isHesitation(m_spoken.key(i)) && reaches(i + 1, j); }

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
    std::vector<bool>::reference at(int i, int j) { return m_reach[index(i, j)]; }

    const TokenizedText& m_spoken;
    const QStringList& m_cleaned;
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
    while (i < spoken.count()) {
        if (alignment.matches(i, j)) {
            ++i;
            ++j;
        } else if (alignment.passesHesitation(i, j)) {
            ++i;
        } else if (const std::optional<int> t = alignment.jumpTarget(i, j)) {
            const qsizetype from = spoken.startWithSigns(i);
            deletions.push_back({from, spoken.startWithSigns(*t) - from});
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
    QStringList cleanedKeys;
    for (const Token& token : tokens(cleaned))
        cleanedKeys << token.key;
    if (spokenText.count() == 0 || cleanedKeys.isEmpty() || spokenText.count() > kMaximumTokens
        || cleanedKeys.size() > kMaximumTokens)
        return std::nullopt;

    const EditedText edited = applyEdits(spoken, context);
    if (edited.edits.empty())
        return std::nullopt;
    std::vector<std::vector<int>> jumps(std::size_t(spokenText.count()));
    for (const TokenRun& run : edited.edits)
        jumps[std::size_t(run.lower)].push_back(run.upper);
    for (std::vector<int>& list : jumps)
        std::sort(list.begin(), list.end());

    const Alignment alignment(spokenText, cleanedKeys, jumps);
    if (!alignment.reaches(0, 0))
        return std::nullopt;
    const std::optional<std::vector<TextRange>> deletions = carriedOutDeletions(spokenText, alignment);
    if (!deletions || deletions->empty())
        return std::nullopt;
    QString result = spoken;
    for (auto range = deletions->rbegin(); range != deletions->rend(); ++range)
        result.remove(range->start, range->length);
    return result;
}

} // namespace cantomelle::SpokenTakeBack
