#pragma once

#include <QString>

#include <functional>

namespace SQLite {
class Database;
}

namespace cantomelle::archive {

// Runs `body` inside one transaction on a connection of its own, opened for the history
// sync bookkeeping: the file must exist (it is never made here), no busy timeout, every
// write synced, freed cells overwritten, temporaries in memory, the sync table made when
// missing. `immediate` takes the write lock before the body runs. When the body throws or
// the commit fails, the transaction is rolled back; the connection is closed on every path.
// Failures: ArchiveFailure (database) for the file and every SQLite failure, else the body's.
// With `skipMissingFile`, a missing file is no failure: nothing runs and it returns false.
bool syncTransaction(const QString& file, bool immediate, const std::function<void(SQLite::Database&)>& body,
    bool skipMissingFile = false);

} // namespace cantomelle::archive
