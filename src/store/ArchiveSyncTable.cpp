/*
 * Keeps history_sync in step with inserts and deletes on history. Removal flags a row and keeps
 * it, while importing a dictation again deletes the row outright. No transaction is opened here,
 * so the caller's commit covers both tables.
 */
#include "store/ArchiveSyncTable.h"

#include "runtime/JsonCoding.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace cantomelle {

bool hasSyncTable(SQLite::Database& db)
{
    SQLite::Statement query(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name='history_sync'");
    return query.executeStep();
}

void markSyncRowsRemoved(SQLite::Database& db, const std::optional<QUuid>& id, const std::optional<double>& before)
{
    if (!hasSyncTable(db))
        return;
    if (id) {
        SQLite::Statement mark(db, "UPDATE history_sync SET removed=1 WHERE id=?");
        mark.bind(1, uuidString(*id).toStdString());
        mark.exec();
    } else if (before) {
        // The ids come from history itself, so this has to run before those rows are deleted;
        // afterwards the subquery would find nothing to mark.
        SQLite::Statement mark(
            db, "UPDATE history_sync SET removed=1 WHERE id IN (SELECT id FROM history WHERE created < ?)");
        mark.bind(1, *before);
        mark.exec();
    } else {
        db.exec("UPDATE history_sync SET removed=1");
    }
}

void deleteSyncRow(SQLite::Database& db, const QUuid& id)
{
    // Preparing this fails when the table is missing, so callers ask hasSyncTable first.
    SQLite::Statement remove(db, "DELETE FROM history_sync WHERE id=?");
    remove.bind(1, uuidString(id).toStdString());
    remove.exec();
}

} // namespace cantomelle
