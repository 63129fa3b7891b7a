/*
 * Prepares the history file and returns a connection ready for use. The folder and the private
 * file come first, then SQLite opens the file, and then the settings, the search function, the
 * table, its missing column and the index follow in that order. Any failure on the way throws, so
 * a caller never holds a half-prepared connection.
 */
#include "store/ArchiveConnection.h"

#include "runtime/AtomicFile.h"

#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cantomelle {

namespace {

constexpr const char* kCreateTable
    = "CREATE TABLE IF NOT EXISTS history (id TEXT PRIMARY KEY NOT NULL, text TEXT NOT NULL, created REAL NOT NULL, "
      "payload BLOB)";
// The index has the order in which pages are listed, newest first and then by id, so a page can be
// read without sorting the table.
constexpr const char* kCreateIndex = "CREATE INDEX IF NOT EXISTS history_date ON history(created DESC, id)";

void throwFileError(const QString& path)
{
    throw FileFailure(FileError { FileError::Kind::writeFailed, path, errno });
}

// A new archive is made private from its first byte, not only once SQLite has created it.
void createPrivately(const QByteArray& path)
{
    // Without O_EXCL, a file that another process made in the meantime is simply opened and left
    // as it is.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throwFileError(QString::fromLocal8Bit(path));
    ::close(fd);
}

bool hasPayloadColumn(SQLite::Database& db)
{
    SQLite::Statement info(db, "PRAGMA table_info(history)");
    while (info.executeStep()) {
        // Column 1 of each table_info row is the column's name.
        if (info.getColumn(1).getString() == "payload")
            return true;
    }
    return false;
}

// Files made before payloads existed gain the column; another connection may add it first.
void migrate(SQLite::Database& db)
{
    if (hasPayloadColumn(db))
        return;
    // A failed ALTER is no error if the column is there now, because another connection may have
    // added it after the first look.
    if (db.tryExec("ALTER TABLE history ADD COLUMN payload BLOB") == SQLITE_OK || hasPayloadColumn(db))
        return;
    throw ArchiveFailure(ArchiveError::database);
}

} // namespace

ArchiveConnection ArchiveConnection::open(const QString& file, Use use)
{
    const QFileInfo info(file);
    if (auto folder = ensureFolder(info.absolutePath()); !folder)
        throw FileFailure(folder.error());
    const QByteArray path = QFile::encodeName(info.absoluteFilePath());
    if (!info.exists())
        createPrivately(path);

    // Created before the database, so that an exception below closes the database before the
    // function object goes.
    auto matches = std::make_unique<HistoryMatches>(QLocale());
    auto db = withArchiveErrors([&] {
        return std::make_unique<SQLite::Database>(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    });
    // Also narrows the mode of a file that existed before with wider access.
    if (::chmod(path.constData(), 0600) != 0)
        throwFileError(file);

    withArchiveErrors([&] {
        db->exec("PRAGMA temp_store = MEMORY");
        if (use == Use::write)
            db->exec("PRAGMA secure_delete = ON");
        matches->registerOn(*db);
        // The table must exist before migrate looks for its column; a new table already has it, so
        // migrate then changes nothing.
        db->exec(kCreateTable);
        migrate(*db);
        db->exec(kCreateIndex);
    });
    return ArchiveConnection(std::move(matches), std::move(db));
}

} // namespace cantomelle
