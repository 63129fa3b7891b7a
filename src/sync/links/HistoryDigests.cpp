#include "sync/links/HistoryDigests.h"

#include "runtime/JsonCoding.h"
#include "runtime/JsonStreamWriter.h"
#include "runtime/RawValueEnum.h"
#include "store/LibraryImportFile.h"
#include "sync/links/SyncDigest.h"

namespace cantomelle {

bool containsNonLowercaseHexDigit(const QString& text)
{
    // A character outside ASCII has no UTF-8 byte in the two ranges, so walking the UTF-16
    // units gives the same answer as walking the bytes. Every link's digests pass through
    // here: without a branch or an early exit the compiler tests several units at once.
    unsigned outside = 0;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        outside |= unsigned(char16_t(unit - u'0') > 9) & unsigned(char16_t(unit - u'a') > 5);
    }
    return outside != 0;
}

bool isDigestText(const QString& text)
{
    return text.size() == 64 && !containsNonLowercaseHexDigit(text);
}

} // namespace cantomelle

namespace cantomelle::HistorySync {

namespace {

// The digest encoding of a dictation value (keys sorted, slashes as they are) written straight
// from it, without a tree: the digests of every history link and capture go through here.
void writeDigestEncoding(JsonStreamWriter& out, const SyncValue::Dictation& value)
{
    out.beginObject();
    out.key(utf8RawValue(SyncValue::Kind::dictation));
    out.beginObject();
    out.key("createdAt");
    out.real(value.createdAt);
    if (value.originalText) {
        out.key("originalText");
        out.string(*value.originalText);
    }
    out.key("text");
    out.string(value.text);
    out.endObject();
    out.endObject();
}

// An active record of a dictation value. Sorted, the record's keys keep the order written
// here and its value comes last: one encoding gives both texts to hash.
void setActiveDigests(HistorySyncLink& link, const SyncRecord& record, const SyncValue::Dictation& value)
{
    JsonStreamWriter out(false);
    out.beginObject();
    out.key("id");
    out.uuid(record.id);
    out.key("kind");
    out.string(utf8RawValue(record.kind));
    out.key("revision");
    out.integer(record.revision);
    out.key("state");
    out.beginObject();
    out.key("active");
    out.beginObject();
    out.key("_0");
    const qsizetype valueStart = out.size();
    writeDigestEncoding(out, value);
    const qsizetype valueEnd = out.size();
    out.endObject();
    out.endObject();
    out.endObject();
    const QByteArray bytes = out.take();
    link.valueDigest = sha256DigestHex(QByteArray::fromRawData(bytes.constData() + valueStart, valueEnd - valueStart));
    link.recordDigest = sha256DigestHex(bytes);
}

} // namespace

SyncValue dictationValue(const CaptureResult& capture)
{
    std::optional<QString> original;
    OptionalStoredText::Scratch scratch;
    if (capture.originalText)
        original = QString::fromUtf8(capture.originalText.utf8(scratch));
    return SyncValue(SyncValue::Dictation { capture.text.toString(), std::move(original), capture.createdAt });
}

QString dictationDigest(const CaptureResult& capture)
{
    const SyncValue value = dictationValue(capture);
    JsonStreamWriter out(false);
    writeDigestEncoding(out, std::get<SyncValue::Dictation>(value.payload()));
    return sha256DigestHex(out.take());
}

QString tombstoneDigest(const QUuid& recordID, qint64 revision, HistorySyncLink::State state)
{
    const QString text
        = uuidString(recordID) + QLatin1Char(':') + QString::number(revision) + QLatin1Char(':') + rawValue(state);
    return syncDigest(Json(text.toStdString()));
}

HistorySyncLink linkDigests(const SyncRecord& record, const QUuid& accountID)
{
    HistorySyncLink link;
    link.accountID = accountID;
    link.revision = record.revision;
    if (const auto* active = std::get_if<SyncRecord::Active>(&record.state)) {
        link.state = HistorySyncLink::State::active;
        if (const auto* dictation = std::get_if<SyncValue::Dictation>(&active->value.payload())) {
            setActiveDigests(link, record, *dictation);
        } else {
            link.valueDigest = syncDigest(active->value.toJson());
            link.recordDigest = syncDigest(record.toJson());
        }
    } else {
        link.state = record.isDeleted() ? HistorySyncLink::State::deleted : HistorySyncLink::State::purged;
        link.recordDigest = tombstoneDigest(record.id, record.revision, link.state);
    }
    return link;
}

Json provenance(const CaptureResult& capture, const HistorySyncLink& link)
{
    Json out = { { "capture", capture.toJson() } };
    if (capture.localSyncOrigin)
        out["origin"] = capture.localSyncOrigin->toJson();
    out["link"] = link.toJson();
    return out;
}

Json observed(const CaptureResult* capture, const HistorySyncLink* link)
{
    Json out = Json::object();
    if (capture) {
        out["capture"] = capture->toJson();
        if (capture->localSyncOrigin)
            out["origin"] = capture->localSyncOrigin->toJson();
    }
    if (link)
        out["link"] = link->toJson();
    return out;
}

} // namespace cantomelle::HistorySync
