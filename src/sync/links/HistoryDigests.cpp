#include "sync/links/HistoryDigests.h"

#include "runtime/JsonCoding.h"
#include "sync/links/SyncDigest.h"

#include <algorithm>

namespace cantomelle {

bool containsNonLowercaseHexDigit(const QString& text)
{
    // A character outside ASCII has no UTF-8 byte in the two ranges, so walking the UTF-16
    // units gives the same answer as walking the bytes.
    return std::any_of(
        text.begin(), text.end(), [](QChar c) { return !((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')); });
}

bool isDigestText(const QString& text)
{
    return text.size() == 64 && !containsNonLowercaseHexDigit(text);
}

} // namespace cantomelle

namespace cantomelle::HistorySync {

SyncValue dictationValue(const CaptureResult& capture)
{
    std::optional<QString> original;
    if (capture.originalText)
        original = capture.originalText->toString();
    return SyncValue(SyncValue::Dictation { capture.text.toString(), std::move(original), capture.createdAt });
}

QString dictationDigest(const CaptureResult& capture)
{
    return syncDigest(dictationValue(capture).toJson());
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
        link.valueDigest = syncDigest(active->value.toJson());
        link.recordDigest = syncDigest(record.toJson());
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
