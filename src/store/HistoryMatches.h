#pragma once

#include "runtime/CaseInsensitiveSearch.h"

#include <QByteArray>
#include <QLocale>

#include <optional>

namespace SQLite {
class Database;
}

namespace cantomelle {

// The archive's SQL search function history_matches(text, payload, query): 1 when the
// text, or else the original text kept in the payload, contains the query the way the
// user's locale compares text without regard to case; 0 otherwise. It never raises an SQL
// error. One per connection: it keeps the folded query between rows.
class HistoryMatches {
public:
    explicit HistoryMatches(QLocale locale) : m_locale(std::move(locale)) { }

    // Registers the function on `db`, which must not outlive this object.
    void registerOn(SQLite::Database& db);

    bool matches(QStringView text, const QByteArray& payload, const QByteArray& query);

private:
    const CaseInsensitiveSearch& searchFor(const QByteArray& query);

    QLocale m_locale;
    QByteArray m_query;
    std::optional<CaseInsensitiveSearch> m_search;
};

} // namespace cantomelle
