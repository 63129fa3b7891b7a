/*
 * Turns captures into the payload bytes of a history row and turns a row back into a capture. The
 * id, text and creation time have their own columns, and the payload repeats them as JSON beside
 * the other fields. Reading therefore decodes the payload and checks it against the columns, so
 * the two copies can't drift apart unnoticed.
 */
#include "store/ArchiveRows.h"

#include "runtime/JsonCoding.h"
#include "runtime/JsonDocument.h"
#include "runtime/JsonWriter.h"
#include "runtime/Text.h"
#include "store/ArchiveError.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>

#include <cmath>

namespace cantomelle {

namespace {

[[noreturn]] void unreadable()
{
    throw ArchiveFailure(ArchiveError::database);
}

QString utf8Column(const SQLite::Column& column)
{
    return QString::fromUtf8(static_cast<const char*>(column.getBlob()), column.getBytes());
}

CaptureResult decodePayload(const SQLite::Column& column)
{
    // Wraps SQLite's own buffer without copying it. That buffer lasts only until the statement
    // steps or resets, so parsing and decoding both finish before this function returns.
    const QByteArray bytes = QByteArray::fromRawData(static_cast<const char*>(column.getBlob()), column.getBytes());
    const auto json = JsonDocument::parse(bytes);
    if (!json)
        throw JsonDecodingError(JsonDecodingError::Kind::invalidValue, QStringLiteral("payload"), json.error().message);
    return CaptureResult::fromJson(json->root());
}

} // namespace

bool isPlainCapture(const CaptureResult& c)
{
    return !c.originalText && !c.cleanupState && !c.cleanupMilliseconds && !c.stopRequestedAt
        && !c.recognitionMilliseconds && !c.recognitionLocale && !c.recordingSeconds;
}

QByteArray encodedPayload(const CaptureResult& capture)
{
    return JsonWriter::writeOrThrow(capture.toJson(PrivateStorage::off));
}

CaptureResult decodeRow(SQLite::Statement& row)
{
    const SQLite::Column idColumn = row.getColumn(0);
    if (idColumn.isNull())
        unreadable();
    const auto id = parseUuid(utf8Column(idColumn));
    if (!id)
        unreadable();

    const SQLite::Column textColumn = row.getColumn(1);
    if (textColumn.isNull())
        unreadable();
    const QString text = utf8Column(textColumn);

    const double created = row.getColumn(2).getDouble();
    if (!std::isfinite(created))
        unreadable();

    const SQLite::Column payload = row.getColumn(3);
    if (payload.isNull())
        return CaptureResult { *id, text, created };
    if (!payload.isBlob() || payload.getBytes() == 0)
        unreadable();
    CaptureResult capture = decodePayload(payload);
    // The time is compared exactly, so a payload holding 100.5 beside a column of 100.25 fails the
    // row; the text only has to match under textEquals.
    if (capture.id != *id || !textEquals(capture.text, text) || capture.createdAt != created)
        unreadable();
    return capture;
}

} // namespace cantomelle
