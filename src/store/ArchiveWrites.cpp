#include "store/ArchiveConnection.h"
#include "store/ArchiveOperations.h"
#include "store/ArchiveRows.h"
#include "store/ArchiveSyncTable.h"

#include "runtime/JsonCoding.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QFileInfo>
#include <QFuture>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

namespace cantomelle::archive {

namespace {

// A capture's columns as SQLite takes them, made on the pool so that the archive's thread
// only binds them (without copies) and inserts.
struct Encoding {
    const CaptureResult* capture = nullptr;
    std::string id;
    std::string text;
    QByteArray payload;
    std::exception_ptr failure;
};

void bindCapture(SQLite::Statement& insert, const Encoding& encoding)
{
    insert.reset();
    insert.clearBindings();
    insert.bindNoCopy(1, encoding.id);
    insert.bindNoCopy(2, encoding.text);
    insert.bind(3, encoding.capture->createdAt);
    if (!isPlainCapture(*encoding.capture))
        insert.bindNoCopy(4, encoding.payload.constData(), int(encoding.payload.size()));
}

// An older row of the same dictation without a payload gains one; any other row stays.
void fillPayload(SQLite::Statement& update, const Encoding& encoding)
{
    update.reset();
    update.clearBindings();
    update.bindNoCopy(1, encoding.payload.constData(), int(encoding.payload.size()));
    update.bindNoCopy(2, encoding.id);
    update.bindNoCopy(3, encoding.text);
    update.bind(4, encoding.capture->createdAt);
    update.exec();
}

// Rows reach the id index in no order: with SQLite's 2 MiB page cache a large insert writes
// out and reads back the index's pages again and again; 64 MiB holds them for 200,000 rows.
// The connection ends with the insert, and with it the cache.
constexpr const char* kBulkCache = "PRAGMA cache_size = -65536";

// Captures are encoded in runs of this many on the pool's threads, the next run while the
// current one is inserted, so that memory holds the payloads of two runs at a time.
constexpr std::size_t kEncodedRun = 4'096;

// The payloads of one run, encoded on the pool while the archive's thread goes on.
class EncodedRun {
public:
    EncodedRun(const std::vector<CaptureResult>& captures, std::size_t start)
    {
        for (std::size_t i = start; i < std::min(captures.size(), start + kEncodedRun); ++i)
            m_run.push_back(Encoding { &captures[i], {}, {}, {}, {} });
        m_done = QtConcurrent::map(m_run, [](Encoding& encoding) {
            try {
                encoding.id = uuidString(encoding.capture->id).toStdString();
                encoding.text = encoding.capture->text.toStdString();
                encoding.payload = encodedPayload(*encoding.capture);
            } catch (...) {
                encoding.failure = std::current_exception();
            }
        });
    }
    EncodedRun(const EncodedRun&) = delete;
    EncodedRun& operator=(const EncodedRun&) = delete;
    // The pool's threads write into the run until they are done with it.
    ~EncodedRun() { m_done.waitForFinished(); }

    // Every capture must encode, plain or not: the first one that cannot, in order, fails the batch.
    const std::vector<Encoding>& encodings()
    {
        m_done.waitForFinished();
        for (const Encoding& encoding : m_run) {
            if (encoding.failure)
                std::rethrow_exception(encoding.failure);
        }
        return m_run;
    }

private:
    std::vector<Encoding> m_run;
    QFuture<void> m_done;
};

} // namespace

qint64 insert(const QString& file, const std::vector<CaptureResult>& captures)
{
    ArchiveConnection connection = ArchiveConnection::open(file, ArchiveConnection::Use::write);
    return withArchiveErrors([&] {
        SQLite::Database& db = connection.db();
        db.exec(kBulkCache);
        SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
        qint64 inserted = 0;
        {
            SQLite::Statement add(db, "INSERT OR IGNORE INTO history(id,text,created,payload) VALUES(?,?,?,?)");
            SQLite::Statement update(
                db, "UPDATE history SET payload = ? WHERE id = ? AND text = ? AND created = ? AND payload IS NULL");
            const bool syncTable = hasSyncTable(db);
            auto run = std::make_unique<EncodedRun>(captures, 0);
            for (std::size_t start = 0; start < captures.size(); start += kEncodedRun) {
                const std::vector<Encoding>& encodings = run->encodings();
                auto next = std::make_unique<EncodedRun>(captures, start + kEncodedRun);
                for (const Encoding& encoding : encodings) {
                    const CaptureResult& capture = *encoding.capture;
                    bindCapture(add, encoding);
                    add.exec();
                    const int changes = db.getChanges();
                    inserted += changes;
                    if (changes > 0 && syncTable)
                        deleteSyncRow(db, capture.id);
                    else if (changes == 0 && !isPlainCapture(capture))
                        fillPayload(update, encoding);
                }
                run = std::move(next);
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
