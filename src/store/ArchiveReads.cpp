/*
 * Answers read requests on the history table, each through a connection of its own that closes on
 * return. Rows become values through decodeRow or idColumn, and one unreadable identifier fails
 * the whole request instead of being skipped. SQLite errors are translated by withArchiveErrors,
 * while a cancellation thrown inside it passes through unchanged. Nothing partial is returned: a
 * cancelled or failed read discards what it had gathered.
 */
#include "store/ArchiveConnection.h"
#include "store/ArchiveOperations.h"
#include "store/ArchiveRows.h"

#include "runtime/JsonCoding.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>

#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace cantomelle::archive {

namespace {

// Limits the bound values in one statement: records refuses a larger set, while existingIDs splits
// it.
constexpr std::size_t kIdsPerQuery = 100;

// Identifiers in the order of their text form, which is the order of the id column.
std::vector<QString> sortedIdTexts(const std::set<QUuid>& ids)
{
    std::vector<QString> texts;
    texts.reserve(ids.size());
    for (const QUuid& id : ids)
        texts.push_back(uuidString(id));
    // The set follows QUuid's own comparison, which need not agree with the order of the texts.
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Gives "?,?,?" for 3. Only the number of marks enters the statement's text; the identifiers
// themselves are bound.
QString placeholders(std::size_t count)
{
    QStringList marks;
    for (std::size_t i = 0; i < count; ++i)
        marks.append(QStringLiteral("?"));
    return marks.join(QLatin1Char(','));
}

QUuid idColumn(const SQLite::Statement& row)
{
    const SQLite::Column column = row.getColumn(0);
    // A null is caught before its text is read, and ends in the same failure as text that is no
    // identifier.
    const auto id = column.isNull() ? std::nullopt : parseUuid(QString::fromUtf8(column.getText()));
    if (!id)
        throw ArchiveFailure(ArchiveError::database);
    return *id;
}

} // namespace

qint64 count(const QString& file)
{
    // Opening creates a missing file, so a caller that must not leave one behind uses storedCount.
    ArchiveConnection connection = ArchiveConnection::open(file);
    return withArchiveErrors([&] {
        SQLite::Statement query(connection.db(), "SELECT count(*) FROM history");
        query.executeStep();
        // The value is copied out while the statement still stands on its row.
        return qint64(query.getColumn(0).getInt64());
    });
}

qint64 storedCount(const QString& file)
{
    return QFileInfo::exists(file) ? count(file) : 0;
}

std::set<QUuid> allIDs(const QString& file)
{
    ArchiveConnection connection = ArchiveConnection::open(file);
    return withArchiveErrors([&] {
        SQLite::Statement query(connection.db(), "SELECT id FROM history");
        std::set<QUuid> ids;
        while (query.executeStep())
            ids.insert(idColumn(query));
        return ids;
    });
}

std::optional<CaptureResult> record(const QString& file, const QUuid& id, const CancelToken& token)
{
    token.throwIfCancelled();
    ArchiveConnection connection = ArchiveConnection::open(file);
    // The return type is spelled out because one path returns nullopt and the other a capture,
    // which could not be deduced as one type.
    return withArchiveErrors([&]() -> std::optional<CaptureResult> {
        SQLite::Statement query(connection.db(), "SELECT id,text,created,payload FROM history WHERE id = ? LIMIT 1");
        query.bind(1, uuidString(id).toStdString());
        // No row means that the identifier is not stored, which is an ordinary result and not a
        // failure.
        if (!query.executeStep())
            return std::nullopt;
        token.throwIfCancelled();
        return decodeRow(query);
    });
}

std::vector<CaptureResult> records(const QString& file, const std::set<QUuid>& ids, const CancelToken& token)
{
    // A set of 100 is accepted and one of 101 refused, before any file is touched. An empty set
    // returns at once, since there would be nothing to put between the brackets of IN.
    if (ids.size() > kIdsPerQuery)
        throw ArchiveFailure(ArchiveError::invalidPackage);
    if (ids.empty())
        return {};
    token.throwIfCancelled();
    ArchiveConnection connection = ArchiveConnection::open(file);
    return withArchiveErrors([&] {
        const QString sql = QStringLiteral("SELECT id,text,created,payload FROM history WHERE id IN (%1) ORDER BY id")
                                .arg(placeholders(ids.size()));
        SQLite::Statement query(connection.db(), sql.toStdString());
        // SQLite numbers its parameters from 1.
        int index = 1;
        for (const QString& text : sortedIdTexts(ids))
            query.bind(index++, text.toStdString());
        token.throwIfCancelled();
        std::vector<CaptureResult> found;
        // Identifiers without a row are left out, so the result can be shorter than the request,
        // and its order is that of the id column.
        while (query.executeStep()) {
            found.push_back(decodeRow(query));
            token.throwIfCancelled();
        }
        return found;
    });
}

std::set<QUuid> existingIDs(const QString& file, const std::set<QUuid>& ids, const CancelToken& token)
{
    // A library that never had imports has no file, and asking must not make one.
    if (ids.empty() || !QFileInfo::exists(file))
        return {};
    token.throwIfCancelled();
    ArchiveConnection connection = ArchiveConnection::open(file);
    return withArchiveErrors([&] {
        const std::vector<QString> texts = sortedIdTexts(ids);
        std::set<QUuid> found;
        // 250 identifiers are looked up in three rounds, starting at 0, 100 and 200, with 100, 100
        // and 50 marks.
        for (std::size_t start = 0; start < texts.size(); start += kIdsPerQuery) {
            token.throwIfCancelled();
            const std::size_t chunk = std::min(kIdsPerQuery, texts.size() - start);
            const QString sql = QStringLiteral("SELECT id FROM history WHERE id IN (%1)").arg(placeholders(chunk));
            // Prepared anew for each round, because the last one may need fewer marks.
            SQLite::Statement query(connection.db(), sql.toStdString());
            // The index i counts within the round: with start at 200, i = 0 binds texts[200] to
            // parameter 1.
            for (std::size_t i = 0; i < chunk; ++i)
                query.bind(int(i + 1), texts[start + i].toStdString());
            token.throwIfCancelled();
            while (query.executeStep()) {
                found.insert(idColumn(query));
                token.throwIfCancelled();
            }
        }
        return found;
    });
}

// Adds the stored captures to the totals passed in. These are held by value, so a cancellation or
// failure halfway leaves the caller's own summary without a partial sum.
UsageSummary usageSummary(
    const QString& file, UsageSummary totals, const std::set<QUuid>& skipped, const CancelToken& token)
{
    ArchiveConnection connection = ArchiveConnection::open(file);
    return withArchiveErrors([&] {
        SQLite::Statement query(connection.db(), "SELECT id,text,created,payload FROM history");
        token.throwIfCancelled();
        while (query.executeStep()) {
            // The row is decoded before its identifier is compared, so an unreadable row ends the
            // sum even if it would have been skipped.
            const CaptureResult capture = decodeRow(query);
            if (!skipped.count(capture.id))
                totals.add(capture);
            // Tested after each row, so that a long table does not hold up a cancellation.
            token.throwIfCancelled();
        }
        return totals;
    });
}

} // namespace cantomelle::archive
