/*
 * Writes an adoption to JSON, reads it back and compares two of them field by field. The optional
 * parts have to survive the round trip as absent or present, since equality tells the two apart.
 */
#include "sync/engine/SyncRemoteAdoption.h"

#include "runtime/RawValueEnum.h"
#include "runtime/Text.h"

#include <algorithm>

namespace cantomelle {

namespace {

Json revisionsToJson(const sync::UuidMap<qint64>& revisions)
{
    return sync::uuidMapToJson(revisions, [](qint64 revision) { return Json(revision); });
}

sync::UuidMap<qint64> revisionsFromJson(const JsonValue& array)
{
    return sync::uuidMapFromJson<qint64>(array, sync::strictInteger);
}

} // namespace

Json SyncRemoteAdoption::toJson() const
{
    Json out = { { "id", cantomelle::toJson(id) }, { "recordID", cantomelle::toJson(recordID) },
        { "kind", cantomelle::toJson(kind) }, { "remoteRevision", remoteRevision },
        { "nativeFingerprint", cantomelle::toJson(nativeFingerprint) } };
    putOptional(out, "permitsDeviceDownload", permitsDeviceDownload);
    // Tests presence, not content: a map that is present but empty is still written, and so stays
    // different from an absent one.
    if (supersededWritingRevisions)
        out["supersededWritingRevisions"] = revisionsToJson(*supersededWritingRevisions);
    if (chosenWritingStyle)
        out["chosenWritingStyle"] = cantomelle::toJson(*chosenWritingStyle);
    putOptional(out, "pausesLibraryAfterWritingChoice", pausesLibraryAfterWritingChoice);
    if (writingPauseRevisions)
        out["writingPauseRevisions"] = revisionsToJson(*writingPauseRevisions);
    return out;
}

SyncRemoteAdoption SyncRemoteAdoption::fromJson(const JsonValue& value)
{
    JsonObjectReader r(value);
    // Filled by position, so the order here must follow the member declarations, not the key
    // names.
    return SyncRemoteAdoption { r.uuid("id"), r.uuid("recordID"), readRawValue<SyncValue::Kind>(r, "kind"),
        sync::readRevision(r, "remoteRevision"), r.string("nativeFingerprint"),
        r.optionalBoolean("permitsDeviceDownload"), r.optionalDecode("supersededWritingRevisions", revisionsFromJson),
        r.optionalDecode("chosenWritingStyle", fromRawValueJson<SyncValue::WritingStyle>),
        r.optionalBoolean("pausesLibraryAfterWritingChoice"),
        r.optionalDecode("writingPauseRevisions", revisionsFromJson) };
}

// Written out because the fingerprint is compared through textEquals(). A field added to the
// struct must be added here by hand, or two adoptions that differ only in it would count as equal.
bool SyncRemoteAdoption::operator==(const SyncRemoteAdoption& other) const
{
    return id == other.id && recordID == other.recordID && kind == other.kind && remoteRevision == other.remoteRevision
        && textEquals(nativeFingerprint, other.nativeFingerprint)
        && permitsDeviceDownload == other.permitsDeviceDownload
        && supersededWritingRevisions == other.supersededWritingRevisions
        && chosenWritingStyle == other.chosenWritingStyle
        && pausesLibraryAfterWritingChoice == other.pausesLibraryAfterWritingChoice
        && writingPauseRevisions == other.writingPauseRevisions;
}

// True for exactly 64 characters from 0-9 and a-f. Empty text, 63 digits or a single capital A
// among them gives false.
bool SyncRemoteAdoption::isFingerprint(const QString& text)
{
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

} // namespace cantomelle
