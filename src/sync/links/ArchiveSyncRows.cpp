/*
 * Keeps the sync side of the archive database: the history table holds the capture itself, and
 * history_sync holds its origin, baseline link and removed flag under the same identifier. The
 * sync row is read first as Metadata, which loadCapture then joins with the history row into a
 * LibraryData of at most one capture. After a change, the loaded and updated libraries are
 * compared, so the history row is touched only when its own contents differ, while the sync row is
 * written on each call. A row of the wrong shape raises an error instead of being skipped.
 */
#include "sync/links/ArchiveSync.h"

#include "runtime/JsonCoding.h"
#include "runtime/JsonDocument.h"
#include "runtime/JsonWriter.h"
#include "store/ArchiveConnection.h"
#include "store/ArchiveRows.h"
#include "store/ImportedHistory.h"
#include "syncrecords/SyncFailure.h"
#include "sync/links/HistoryLinkChecks.h"
#include "sync/links/HistoryLocalReview.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace cantomelle {

namespace {

[[noreturn]] void databaseFailure()
{
    throw ArchiveFailure(ArchiveError::database);
}

void require(bool holds, SyncFailure failure)
{
    if (!holds)
        fail(failure);
}

std::string idText(const QUuid& id)
{
    return uuidString(id).toStdString();
}

// JSON columns are blobs with contents; anything else is a damaged row.
template <class T, class Decode> T decodeJsonColumn(const SQLite::Column& column, const char* name, Decode&& decode)
{
    if (!column.isBlob() || column.getBytes() == 0)
        databaseFailure();
    // The byte array borrows the column's memory without copying it, so parsing must finish before
    // the statement steps again or is destroyed.
    const QByteArray bytes = QByteArray::fromRawData(static_cast<const char*>(column.getBlob()), column.getBytes());
    const auto json = JsonDocument::parse(bytes);
    if (!json)
        throw JsonDecodingError(JsonDecodingError::Kind::invalidValue, QString::fromLatin1(name), json.error().message);
    return decode(json->root());
}

void bindJson(SQLite::Statement& statement, int index, const Json& value)
{
    // SQLiteCpp copies a blob when it is bound, so these local bytes may go away before the
    // statement runs.
    const QByteArray bytes = JsonWriter::writeOrThrow(value);
    statement.bind(index, bytes.constData(), int(bytes.size()));
}

void execToDone(SQLite::Statement& statement)
{
    // For statements that return no rows: executeStep gives true only when a row came back, which
    // here means something is wrong.
    if (statement.executeStep())
        databaseFailure();
}

// The value's capture as the history table holds it.
std::optional<CaptureResult> storedCapture(const LibraryData& library, const QUuid& id)
{
    const CaptureResult* capture = HistorySync::firstCapture(library, id);
    if (!capture)
        return std::nullopt;
    CaptureResult stored = *capture;
    // The origin lives in history_sync, not in the history payload. Clearing it here keeps a
    // change of origin alone from counting as a change to the history row.
    stored.localSyncOrigin.reset();
    return stored;
}

} // namespace

std::optional<ArchiveSync::Metadata> ArchiveSync::loadMetadata(SQLite::Database& db, const QUuid& id)
{
    return withArchiveErrors([&]() -> std::optional<Metadata> {
        SQLite::Statement query(db, "SELECT origin,baseline,removed FROM history_sync WHERE id=?");
        query.bind(1, idText(id));
        if (!query.executeStep())
            return std::nullopt;
        Metadata metadata;
        metadata.origin
            = decodeJsonColumn<CaptureSyncOrigin>(query.getColumn(0), "origin", CaptureSyncOrigin::fromJson);
        // A row in history_sync must belong to an account, so an origin that still marks a new
        // dictation cannot be valid here.
        require(metadata.origin.source != CaptureSyncOrigin::Source::newDictation, SyncFailure::corruptSnapshot);
        // A null baseline is a normal state, an origin without a link yet; an empty blob is not,
        // and fails in decodeJsonColumn.
        if (const SQLite::Column baseline = query.getColumn(1); !baseline.isNull())
            metadata.link = decodeJsonColumn<HistorySyncLink>(baseline, "baseline", HistorySyncLink::fromJson);
        const SQLite::Column removed = query.getColumn(2);
        // The flag is stored as an integer and only 0 and 1 are accepted; a 2 fails as corrupt
        // rather than reading as true.
        require(removed.getInt64() == 0 || removed.getInt64() == 1, SyncFailure::corruptSnapshot);
        metadata.removed = removed.getInt64() == 1;
        // Origin and link are stored in separate columns, so their accounts are compared here
        // before either is used.
        require(!metadata.link || metadata.link->accountID == metadata.origin.accountID, SyncFailure::corruptSnapshot);
        return metadata;
    });
}

LibraryData ArchiveSync::loadCapture(SQLite::Database& db, const QUuid& id, const std::optional<Metadata>& metadata)
{
    LibraryData library;
    withArchiveErrors([&] {
        SQLite::Statement query(db, "SELECT id,text,created,payload FROM history WHERE id=?");
        query.bind(1, idText(id));
        // A missing history row is no error: the library stays without a capture and can still
        // receive the link below, as for a capture removed from this device.
        if (!query.executeStep())
            return;
        CaptureResult capture = decodeRow(query);
        if (metadata)
            capture.localSyncOrigin = metadata->origin;
        library.history.push_back(std::move(capture));
    });
    if (metadata && metadata->link)
        library.localHistorySyncLinks.emplace(id, *metadata->link);
    // Checks the joined result, so a damaged link from the database stops here and does not reach
    // the caller.
    HistorySync::validateLinks(library);
    return library;
}

void ArchiveSync::writeCaptureAndSyncRow(SQLite::Database& db, const LibraryData& updated, const LibraryData& loaded,
    const QUuid& id, const Metadata& metadata)
{
    const CaptureResult* next = HistorySync::firstCapture(updated, id);
    // The updated capture's origin wins. When the capture is gone or carries none, the loaded
    // origin is kept, since the sync row outlives the capture and needs one.
    const CaptureSyncOrigin origin = next && next->localSyncOrigin ? *next->localSyncOrigin : metadata.origin;
    const auto link = updated.localHistorySyncLinks.find(id);
    const bool hasLink = link != updated.localHistorySyncLinks.end();
    withArchiveErrors([&] {
        const std::optional<CaptureResult> stored = storedCapture(updated, id);
        // Compares by value with the origins left out. Absent on both sides is equal too, so
        // nothing is deleted; absent only in the updated library means delete, and any other
        // difference means write.
        if (stored != storedCapture(loaded, id)) {
            if (!stored) {
                SQLite::Statement remove(db, "DELETE FROM history WHERE id=?");
                remove.bind(1, idText(id));
                execToDone(remove);
            } else {
                SQLite::Statement write(db, "INSERT OR REPLACE INTO history(id,text,created,payload) VALUES(?,?,?,?)");
                write.bind(1, idText(id));
                write.bind(2, stored->text.toStdString());
                write.bind(3, stored->createdAt);
                const QByteArray payload = encodedPayload(*stored);
                write.bind(4, payload.constData(), int(payload.size()));
                execToDone(write);
            }
        }
        // REPLACE swaps the whole row, so all four columns have to be given again, even those that
        // did not change.
        SQLite::Statement row(db, "INSERT OR REPLACE INTO history_sync(id,origin,baseline,removed) VALUES(?,?,?,?)");
        row.bind(1, idText(id));
        bindJson(row, 2, origin.toJson());
        // Without a link the third parameter stays unbound, which SQLite stores as NULL and
        // loadMetadata reads back as no link.
        if (hasLink)
            bindJson(row, 3, link->second.toJson());
        // Either source is enough to set the flag: metadata.removed true with no link at all still
        // stores 1.
        row.bind(4, metadata.removed || (hasLink && link->second.removedFromDevice) ? 1 : 0);
        execToDone(row);
    });
}

// Walks the whole table and keeps the identifiers that were asked for, so a null or malformed
// identifier fails the call even when it belongs to a row outside the given set. Rows flagged as
// removed count as synced too.
std::set<QUuid> ArchiveSync::syncedIDs(SQLite::Database& db, const std::set<QUuid>& ids)
{
    return withArchiveErrors([&] {
        std::set<QUuid> synced;
        SQLite::Statement query(db, "SELECT id FROM history_sync");
        while (query.executeStep()) {
            const SQLite::Column column = query.getColumn(0);
            if (column.isNull())
                databaseFailure();
            const auto id = parseUuid(QString::fromUtf8(column.getText()));
            if (!id)
                databaseFailure();
            if (ids.contains(*id))
                synced.insert(*id);
        }
        return synced;
    });
}

QCoro::Task<qint64> ArchiveSync::prepareAndCountHistory(ImportedHistory& archive, bool immediate)
{
    return archive.syncTransaction(immediate, [](SQLite::Database& db) -> qint64 {
        SQLite::Statement count(db, "SELECT count(*) FROM history");
        // An aggregate without grouping gives one row even for an empty table, so an empty history
        // returns 0 and no row at all is a database failure.
        if (!count.executeStep())
            databaseFailure();
        return count.getColumn(0).getInt64();
    });
}

} // namespace cantomelle
