/*
 * Opens the archive file, readies the connection and runs the caller's statements between BEGIN
 * and COMMIT. The settings and the sync table come before BEGIN, so a rollback leaves them in
 * place. The connection belongs to the one call and closes when it ends.
 */
#include "store/ArchiveSyncTransaction.h"

#include "store/ArchiveConnection.h"

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>

#include <exception>
#include <memory>

namespace cantomelle::archive {

namespace {

constexpr const char* kCreateSyncTable
    = "CREATE TABLE IF NOT EXISTS history_sync (id TEXT PRIMARY KEY NOT NULL, origin BLOB NOT NULL, baseline BLOB, "
      "removed INTEGER NOT NULL DEFAULT 0 CHECK(removed IN (0,1)))";

std::unique_ptr<SQLite::Database> openForSync(const QString& file)
{
    const QFileInfo info(file);
    if (!info.isFile())
        throw ArchiveFailure(ArchiveError::database);
    return withArchiveErrors([&] {
        // Without SQLITE_OPEN_CREATE, a file that vanishes after the check above makes the open
        // fail instead of leaving a new, empty database.
        auto db = std::make_unique<SQLite::Database>(
            QFile::encodeName(info.absoluteFilePath()).toStdString(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX);
        db->exec("PRAGMA temp_store = MEMORY");
        db->exec("PRAGMA synchronous=FULL");
        // Accepted and without effect here: synchronous=FULL already syncs each commit.
        db->exec("PRAGMA fullfsync=ON");
        db->exec("PRAGMA secure_delete=ON");
        db->exec(kCreateSyncTable);
        return db;
    });
}

} // namespace

bool syncTransaction(
    const QString& file, bool immediate, const std::function<void(SQLite::Database&)>& body, bool skipMissingFile)
{
    if (skipMissingFile && !QFileInfo(file).isFile())
        return false;
    const std::unique_ptr<SQLite::Database> db = openForSync(file);
    withArchiveErrors([&] { db->exec(immediate ? "BEGIN IMMEDIATE" : "BEGIN"); });
    try {
        withArchiveErrors([&] { body(*db); });
    } catch (...) {
        // tryExec returns a code instead of throwing, so the body's exception is the one that goes
        // on.
        db->tryExec("ROLLBACK");
        throw;
    }
    if (db->tryExec("COMMIT") != SQLITE_OK) {
        // A COMMIT refused with SQLITE_BUSY leaves the transaction open, so it is ended here.
        db->tryExec("ROLLBACK");
        throw ArchiveFailure(ArchiveError::database);
    }
    return true;
}

} // namespace cantomelle::archive
