/*
 * Lets SQLite filter history rows by a locale-aware search. SQLite calls the free function with
 * the registered object as user data; it unpacks the arguments and asks that object, which tries
 * the row's text first and the original text in the JSON payload second.
 */
#include "store/HistoryMatches.h"

#include "runtime/JsonDocument.h"
#include "store/CaptureResult.h"

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

namespace cantomelle {

namespace {

// Valid for the call only.
QByteArray bytesOf(sqlite3_value* value)
{
    // The pointer is fetched before the size, because fetching a value may convert it and change
    // its byte count.
    const auto* data = static_cast<const char*>(sqlite3_value_blob(value));
    return QByteArray::fromRawData(data, sqlite3_value_bytes(value));
}

QString textOf(sqlite3_value* value)
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return QString::fromUtf8(data, sqlite3_value_bytes(value));
}

std::optional<StoredText> originalTextIn(const QByteArray& payload)
{
    const auto json = JsonDocument::parse(payload);
    if (!json)
        return std::nullopt;
    return CaptureResult::fromJson(json->root()).originalText;
}

void historyMatches(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    int result = 0;
    // No exception may unwind through SQLite's C frames, so all of them end here.
    try {
        auto* self = static_cast<HistoryMatches*>(sqlite3_user_data(context));
        // A NULL text or query gives 0. A payload that is not a blob is treated as empty, leaving
        // only the text to search.
        if (argc == 3 && sqlite3_value_type(argv[0]) != SQLITE_NULL && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
            const QByteArray payload = sqlite3_value_type(argv[1]) == SQLITE_BLOB ? bytesOf(argv[1]) : QByteArray();
            result = self->matches(textOf(argv[0]), payload, bytesOf(argv[2])) ? 1 : 0;
        }
    } catch (...) {
        // A payload that does not decode only makes the row not match.
        result = 0;
    }
    sqlite3_result_int(context, result);
}

} // namespace

void HistoryMatches::registerOn(SQLite::Database& db)
{
    db.createFunction("history_matches", 3, false, this, &historyMatches);
}

bool HistoryMatches::matches(QStringView text, const QByteArray& payload, const QByteArray& query)
{
    const CaseInsensitiveSearch& search = searchFor(query);
    if (search.isFoundIn(text))
        return true;
    // The payload is parsed only when the text did not match, which spares the JSON work for rows
    // already decided.
    if (payload.isEmpty())
        return false;
    const std::optional<StoredText> original = originalTextIn(payload);
    return original && search.isFoundIn(*original);
}

const CaseInsensitiveSearch& HistoryMatches::searchFor(const QByteArray& query)
{
    if (!m_search || query != m_query) {
        // The query bytes belong to SQLite and last only for the call, so a deep copy is kept for
        // comparing with the next row. Testing `m_search` as well covers a first query that is
        // empty and would equal the initial `m_query`.
        m_query = QByteArray(query.constData(), query.size());
        m_search.emplace(QString::fromUtf8(query), m_locale);
    }
    return *m_search;
}

} // namespace cantomelle
