#pragma once

#include "runtime/LocaleFold.h"
#include "store/CaptureResult.h"

#include <QString>

#include <optional>
#include <vector>

namespace cantomelle {

// The Recent history's search: the records whose text or original wording holds the query,
// compared without regard to case or accents by the locale's rules. A record's folded texts
// are kept until the record changes, and a match stops once it has one record more than
// asked for, which is enough to tell whether more follow. Main thread.
class ContextRecentMatch {
public:
    explicit ContextRecentMatch(LocaleFold fold = LocaleFold());

    // The retained history, newest first; folds of unchanged records are kept.
    void setHistory(std::vector<CaptureResult> history);
    // Used as typed, spaces included; empty matches every record.
    void setQuery(const QString& query);

    const std::vector<CaptureResult>& history() const { return m_history; }
    // The first `limit` matches, in history order.
    std::vector<const CaptureResult*> matches(std::size_t limit);
    // Whether more than `limit` records match.
    bool hasMoreThan(std::size_t limit);

private:
    struct Folded {
        QString text;
        QString original;
    };
    // Scans on until more than `limit` records match or the history ends.
    void scanBeyond(std::size_t limit);
    void restart();

    LocaleFold m_fold;
    std::vector<CaptureResult> m_history;
    std::vector<std::optional<Folded>> m_folded;
    QString m_query;
    QString m_foldedQuery;
    std::vector<std::size_t> m_matches;
    std::size_t m_scanned = 0;
};

} // namespace cantomelle
