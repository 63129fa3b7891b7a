#pragma once

#include "store/ArchiveError.h"
#include "store/HistoryMatches.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>

#include <QString>

#include <memory>

namespace cantomelle {

// One connection to the imported-history file, opened for one operation and closed with
// it: the folder (0700) and file (0600) exist, the search function is registered and the
// schema is current. No busy timeout: a statement that meets another connection's lock
// fails at once. Temporary tables and sorts stay in memory, so no text spills into a file.
class ArchiveConnection {
public:
    // A connection that writes overwrites what it frees: a deleted row, and the old cell of a
    // row that an update moved, would otherwise keep its text in the file's free space.
    enum class Use { read, write };

    // Throws FileFailure when the folder or the file's mode cannot be set up, and
    // ArchiveFailure (database) when SQLite cannot open the file or bring its schema up.
    static ArchiveConnection open(const QString& file, Use use = Use::read);

    SQLite::Database& db() { return *m_db; }

private:
    ArchiveConnection(std::unique_ptr<HistoryMatches> matches, std::unique_ptr<SQLite::Database> db)
        : m_matches(std::move(matches)), m_db(std::move(db))
    {
    }

    // Declared first so that it outlives the connection that calls it.
    std::unique_ptr<HistoryMatches> m_matches;
    std::unique_ptr<SQLite::Database> m_db;
};

// Runs `work`, turning any SQLite failure into ArchiveFailure (database).
template <class Fn> auto withArchiveErrors(Fn&& work) -> decltype(work())
{
    try {
        return work();
    } catch (const SQLite::Exception&) {
        throw ArchiveFailure(ArchiveError::database);
    }
}

} // namespace cantomelle
