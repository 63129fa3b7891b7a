/*
 * Converts a capture to and from JSON and compares two captures. Both directions use the same
 * keys, and absent optional fields are left out rather than written as null. The private-storage
 * flag governs the sync origin alone: the archive payload is written without it, the dictation
 * checkpoint with it. A field added to the struct needs a line in toJson, fromJson and operator==,
 * or it is lost on disk or ignored in comparisons.
 */
#include "store/CaptureResult.h"

#include "runtime/JsonCoding.h"
#include "runtime/Text.h"

namespace cantomelle {

// A long history holds one per dictation, each in a block with 16 bytes of reference counts.
static_assert(sizeof(CaptureResult) <= 136);

namespace {

StoredText storedText(std::string_view utf8)
{
    // The length is passed along because a string_view need not end in a zero byte.
    return StoredText::fromUtf8(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
}

template <class Number> void putOptional(Json& object, const char* key, const PackedOptional<Number>& value)
{
    if (value)
        object[key] = *value;
}

} // namespace

Json CaptureResult::toJson(PrivateStorage flag) const
{
    Json out = { { "id", cantomelle::toJson(id) }, { "text", text.toStdString() }, { "createdAt", createdAt } };
    if (originalText)
        out["originalText"] = originalText->toStdString();
    putOptional(out, "cleanupState", cleanupState);
    putOptional(out, "cleanupMilliseconds", cleanupMilliseconds);
    putOptional(out, "stopRequestedAt", stopRequestedAt);
    putOptional(out, "recognitionMilliseconds", recognitionMilliseconds);
    putOptional(out, "recognitionLocale", recognitionLocale);
    putOptional(out, "recordingSeconds", recordingSeconds);
    // With the flag off, an origin held in memory is dropped from the output, so decoding that
    // JSON gives a capture without one.
    if (flag == PrivateStorage::on)
        putOptional(out, "localSyncOrigin", localSyncOrigin.toOptional());
    putOptional(out, "cleanupStyle", cleanupStyle);
    putOptional(out, "cleanupErrorKind", cleanupErrorKind);
    return out;
}

CaptureResult CaptureResult::fromJson(const JsonValue& value, PrivateStorage flag)
{
    JsonObjectReader r(value);
    CaptureResult capture;
    capture.id = r.uuid("id");
    capture.text = storedText(r.utf8String("text"));
    capture.createdAt = r.date("createdAt");
    if (r.has("originalText")) {
        const std::string_view original = r.utf8String("originalText");
        // Built against capture.text, so the final text has to be read first; moved above that
        // line, this would derive from an empty text.
        capture.originalText = OptionalStoredText::derivedFromUtf8(
            capture.text, QByteArrayView(original.data(), qsizetype(original.size())));
    }
    capture.cleanupState = StoredLabel::shared(r.optionalString("cleanupState"));
    capture.cleanupMilliseconds = r.optionalInteger("cleanupMilliseconds");
    capture.stopRequestedAt = r.optionalDate("stopRequestedAt");
    capture.recognitionMilliseconds = r.optionalInteger("recognitionMilliseconds");
    capture.recognitionLocale = StoredLabel::shared(r.optionalString("recognitionLocale"));
    capture.recordingSeconds = r.optionalNumber("recordingSeconds");
    if (flag == PrivateStorage::on)
        capture.localSyncOrigin = r.optionalDecode("localSyncOrigin", CaptureSyncOrigin::fromJson);
    capture.cleanupStyle = StoredLabel::shared(r.optionalString("cleanupStyle"));
    capture.cleanupErrorKind = StoredLabel::shared(r.optionalString("cleanupErrorKind"));
    return capture;
}

bool CaptureResult::operator==(const CaptureResult& other) const
{
    // The sync origin counts too, so a capture that has one differs from its own copy written and
    // read back with the flag off.
    return id == other.id && textEquals(text, other.text) && createdAt == other.createdAt
        && textEquals(originalText, other.originalText) && textEquals(cleanupState, other.cleanupState)
        && cleanupMilliseconds == other.cleanupMilliseconds && stopRequestedAt == other.stopRequestedAt
        && recognitionMilliseconds == other.recognitionMilliseconds
        && textEquals(recognitionLocale, other.recognitionLocale) && recordingSeconds == other.recordingSeconds
        && localSyncOrigin == other.localSyncOrigin && textEquals(cleanupStyle, other.cleanupStyle)
        && textEquals(cleanupErrorKind, other.cleanupErrorKind);
}

} // namespace cantomelle
