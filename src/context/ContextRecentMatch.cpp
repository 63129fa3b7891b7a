/*
 * Searches the history lazily, going only as far as the requested limit needs. m_folded runs
 * parallel to m_history, m_matches holds ascending indexes into it, and m_scanned marks the first
 * record not yet examined. A later call with a higher limit resumes there, while a new query or
 * history starts over but can reuse folded texts.
 */
#include "context/ContextRecentMatch.h"

#include <QHash>
#include <QStringMatcher>
#include <QUuid>

namespace cantomelle {

ContextRecentMatch::ContextRecentMatch(LocaleFold fold) : m_fold(std::move(fold))
{
}

void ContextRecentMatch::setHistory(std::vector<CaptureResult> history)
{
    // Folds stay with their record while its texts are unchanged.
    QHash<QUuid, std::size_t> before;
    before.reserve(qsizetype(m_history.size()));
    for (std::size_t index = 0; index < m_history.size(); ++index) {
        if (m_folded[index])
            before.insert(m_history[index].id, index);
    }
    std::vector<std::optional<Folded>> folded(history.size());
    for (std::size_t index = 0; index < history.size() && !before.isEmpty(); ++index) {
        const auto found = before.constFind(history[index].id);
        if (found == before.constEnd())
            continue;
        // The old records are still needed for this comparison, so m_history is replaced only
        // after the loop.
        const CaptureResult& old = m_history[*found];
        if (old.text == history[index].text && old.originalText == history[index].originalText)
            folded[index] = std::move(m_folded[*found]);
    }
    m_history = std::move(history);
    m_folded = std::move(folded);
    // Matches are indexes into the previous history and must not outlive it.
    restart();
}

void ContextRecentMatch::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    m_query = query;
    m_foldedQuery = m_fold(query);
    restart();
}

void ContextRecentMatch::restart()
{
    m_matches.clear();
    m_scanned = 0;
}

// The pointers lead into m_history and are valid only until the next setHistory.
std::vector<const CaptureResult*> ContextRecentMatch::matches(std::size_t limit)
{
    scanBeyond(limit);
    std::vector<const CaptureResult*> shown;
    shown.reserve(std::min(limit, m_matches.size()));
    for (std::size_t index = 0; index < m_matches.size() && index < limit; ++index)
        shown.push_back(&m_history[m_matches[index]]);
    return shown;
}

bool ContextRecentMatch::hasMoreThan(std::size_t limit)
{
    scanBeyond(limit);
    return m_matches.size() > limit;
}

void ContextRecentMatch::scanBeyond(std::size_t limit)
{
    // An empty query accepts records without folding their texts.
    if (m_query.isEmpty()) {
        while (m_matches.size() <= limit && m_scanned < m_history.size())
            m_matches.push_back(m_scanned++);
        return;
    }
    // Query and texts are both folded already, so an exact comparison is enough.
    const QStringMatcher matcher(m_foldedQuery, Qt::CaseSensitive);
    // With a limit of 50 the scan stops at the 51st match, so matches(50) followed by
    // hasMoreThan(50) scans nothing twice.
    while (m_matches.size() <= limit && m_scanned < m_history.size()) {
        std::optional<Folded>& folded = m_folded[m_scanned];
        if (!folded) {
            const CaptureResult& record = m_history[m_scanned];
            folded = Folded { m_fold(record.text.toString()),
                record.originalText ? m_fold(record.originalText->toString()) : QString() };
        }
        if (matcher.indexIn(folded->text) >= 0
            || (m_history[m_scanned].originalText && matcher.indexIn(folded->original) >= 0))
            m_matches.push_back(m_scanned);
        ++m_scanned;
    }
}

} // namespace cantomelle
