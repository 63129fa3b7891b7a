#pragma once

#include <QUuid>

#include <optional>

namespace SQLite {
class Database;
}

namespace cantomelle {

// The statements the archive's own import and removal run on the history sync table
// (history_sync, kept beside history by the history sync links), inside their own
// transaction. SQLite failures throw SQLite::Exception.

bool hasSyncTable(SQLite::Database& db);

// Marks the link rows of the history rows about to be deleted: one id, else the rows
// created before `before`, else all. Does nothing without the table.
void markSyncRowsRemoved(SQLite::Database& db, const std::optional<QUuid>& id, const std::optional<double>& before);

// A dictation imported again starts without sync bookkeeping.
void deleteSyncRow(SQLite::Database& db, const QUuid& id);

} // namespace cantomelle
