#include "store/ArchiveConnection.h"
#include "store/ArchiveOperations.h"
#include "store/ArchiveRows.h"
#include "store/ArchiveSyncTable.h"

#include "runtime/JsonCoding.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QFileInfo>

namespace cantomelle::archive {

namespace {

void bindCapture(SQLite::Statement& insert, const CaptureResult& capture, const QByteArray& payload)
{
    insert.reset();
    insert.clearBindings();
    insert.bind(1, uuidString(capture.id).toStdString());
    insert.bind(2, capture.text.toStdString());
    insert.bind(3, capture.createdAt);
    if (!isPlainCapture(capture))
        insert.bind(4, payload.constData(), int(payload.size()));
}

// An older row of the same dictation without a payload gains one; any other row stays.
void fillPayload(SQLite::Statement& update, const CaptureResult& capture, const QByteArray& payload)
{
    update.reset();
    update.clearBindings();
    update.bind(1, payload.constData(), int(payload.size()));
    update.bind(2, uuidString(capture.id).toStdString());
    update.bind(3, capture.text.toStdString());
    update.bind(4, capture.createdAt);
    update.exec();
}

} // namespace

qint64 insert(const QString& file, const std::vector<CaptureResult>& captures)
{
    ArchiveConnection connection = ArchiveConnection::open(file, ArchiveConnection::Use::write);
    return withArchiveErrors([&] {
        SQLite::Database& db = connection.db();
        SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
        qint64 inserted = 0;
        {
            SQLite::Statement add(db, "INSERT OR IGNORE INTO history(id,text,created,payload) VALUES(?,?,?,?)");
            SQLite::Statement update(
                db, "UPDATE history SET payload = ? WHERE id = ? AND text = ? AND created = ? AND payload IS NULL");
            const bool syncTable = hasSyncTable(db);
            for (const CaptureResult& capture : captures) {
                // Every capture must encode, plain or not: one that cannot fails the batch.
                const QByteArray payload = encodedPayload(capture);
                bindCapture(add, capture, payload);
                add.exec();
                const int changes = db.getChanges();
                inserted += changes;
                if (changes > 0 && syncTable)
                    deleteSyncRow(db, capture.id);
                else if (changes == 0 && !isPlainCapture(capture))
                    fillPayload(update, capture, payload);
            }
        }
        transaction.commit();
        return inserted;
    });
}

qint64 remove(const QString& file, const std::optional<QUuid>& id, const std::optional<double>& before)
{
    // Nothing to delete where nothing was ever stored; asking must not make the file.
    if (!QFileInfo::exists(file))
        return 0;
    ArchiveConnection connection = ArchiveConnection::open(file, ArchiveConnection::Use::write);
    return withArchiveErrors([&] {
        SQLite::Database& db = connection.db();
        SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
        markSyncRowsRemoved(db, id, before);
        qint64 deleted = 0;
        if (id) {
            SQLite::Statement remove(db, "DELETE FROM history WHERE id = ?");
            remove.bind(1, uuidString(*id).toStdString());
            deleted = remove.exec();
        } else if (before) {
            SQLite::Statement remove(db, "DELETE FROM history WHERE created < ?");
            remove.bind(1, *before);
            deleted = remove.exec();
        } else {
            deleted = db.exec("DELETE FROM history");
        }
        transaction.commit();
        return deleted;
    });
}

} // namespace cantomelle::archive
