#include "store/ArchiveConnection.h"
#include "store/ArchiveOperations.h"
#include "store/ArchiveRows.h"

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>

namespace cantomelle::archive {

namespace {

// What SQLite's progress handler sees while a page is read: every 1000 virtual-machine
// steps it reports progress and interrupts the statement once the caller has cancelled.
struct ScanProgress {
    const std::function<void()>& onProgress;
    const CancelToken& token;

    static int step(void* context)
    {
        auto* self = static_cast<ScanProgress*>(context);
        try {
            if (self->onProgress)
                self->onProgress();
        } catch (...) {
            // An observer's failure must not unwind through SQLite; the scan goes on.
        }
        return self->token.isCancelled() ? 1 : 0;
    }
};

class ProgressHandler {
public:
    ProgressHandler(SQLite::Database& db, ScanProgress& progress) : m_handle(db.getHandle())
    {
        sqlite3_progress_handler(m_handle, 1000, &ScanProgress::step, &progress);
    }
    ~ProgressHandler() { sqlite3_progress_handler(m_handle, 0, nullptr, nullptr); }
    ProgressHandler(const ProgressHandler&) = delete;
    ProgressHandler& operator=(const ProgressHandler&) = delete;

private:
    sqlite3* m_handle;
};

std::vector<CaptureResult> readPage(SQLite::Database& db, const QString& query, qint64 offset, qint32 limit)
{
    const bool searching = !query.isEmpty();
    SQLite::Statement page(db,
        searching ? "SELECT id,text,created,payload FROM history WHERE "
                    "history_matches(text,payload,?) > 0 ORDER BY created DESC,id LIMIT ? "
                    "OFFSET ?"
                  : "SELECT id,text,created,payload FROM history ORDER BY created DESC,id "
                    "LIMIT ? OFFSET ?");
    int index = 1;
    // The query is only ever a bound value: it never becomes part of the statement.
    if (searching)
        page.bind(index++, query.toStdString());
    page.bind(index++, std::int32_t(limit));
    page.bind(index++, std::int64_t(std::max<qint64>(offset, 0)));
    std::vector<CaptureResult> rows;
    while (page.executeStep())
        rows.push_back(decodeRow(page));
    return rows;
}

} // namespace

std::vector<CaptureResult> page(const QString& file, const QString& query, qint64 offset, qint32 limit,
    const std::function<void()>& onProgress, const CancelToken& token)
{
    token.throwIfCancelled();
    ArchiveConnection connection = ArchiveConnection::open(file);
    ScanProgress progress { onProgress, token };
    const ProgressHandler handler(connection.db(), progress);
    std::vector<CaptureResult> rows;
    try {
        rows = readPage(connection.db(), query, offset, limit);
    } catch (const SQLite::Exception& e) {
        // A scan interrupted for its caller reports the cancellation, not a database failure.
        if (e.getErrorCode() == SQLITE_INTERRUPT)
            token.throwIfCancelled();
        throw ArchiveFailure(ArchiveError::database);
    }
    // A page that finished while its caller cancelled is not delivered.
    token.throwIfCancelled();
    return rows;
}

} // namespace cantomelle::archive
