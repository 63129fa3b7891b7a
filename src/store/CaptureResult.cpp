#include "store/CaptureResult.h"

#include "runtime/JsonCoding.h"
#include "runtime/Text.h"

namespace cantomelle {

Json CaptureResult::toJson(PrivateStorage flag) const
{
    Json out = { { "id", cantomelle::toJson(id) }, { "text", text.toStdString() }, { "createdAt", createdAt } };
    putOptional(out, "originalText", originalText);
    putOptional(out, "cleanupState", cleanupState);
    putOptional(out, "cleanupMilliseconds", cleanupMilliseconds);
    putOptional(out, "stopRequestedAt", stopRequestedAt);
    putOptional(out, "recognitionMilliseconds", recognitionMilliseconds);
    putOptional(out, "recognitionLocale", recognitionLocale);
    putOptional(out, "recordingSeconds", recordingSeconds);
    if (flag == PrivateStorage::on)
        putOptional(out, "localSyncOrigin", localSyncOrigin);
    putOptional(out, "cleanupStyle", cleanupStyle);
    putOptional(out, "cleanupErrorKind", cleanupErrorKind);
    return out;
}

CaptureResult CaptureResult::fromJson(const JsonValue& value, PrivateStorage flag)
{
    JsonObjectReader r(value);
    CaptureResult capture;
    capture.id = r.uuid("id");
    capture.text = r.string("text");
    capture.createdAt = r.date("createdAt");
    capture.originalText = r.optionalString("originalText");
    capture.cleanupState = r.optionalString("cleanupState");
    capture.cleanupMilliseconds = r.optionalInteger("cleanupMilliseconds");
    capture.stopRequestedAt = r.optionalDate("stopRequestedAt");
    capture.recognitionMilliseconds = r.optionalInteger("recognitionMilliseconds");
    capture.recognitionLocale = r.optionalString("recognitionLocale");
    capture.recordingSeconds = r.optionalNumber("recordingSeconds");
    if (flag == PrivateStorage::on)
        capture.localSyncOrigin = r.optionalDecode("localSyncOrigin", CaptureSyncOrigin::fromJson);
    capture.cleanupStyle = r.optionalString("cleanupStyle");
    capture.cleanupErrorKind = r.optionalString("cleanupErrorKind");
    return capture;
}

bool CaptureResult::operator==(const CaptureResult& other) const
{
    return id == other.id && textEquals(text, other.text) && createdAt == other.createdAt
        && textEquals(originalText, other.originalText) && textEquals(cleanupState, other.cleanupState)
        && cleanupMilliseconds == other.cleanupMilliseconds && stopRequestedAt == other.stopRequestedAt
        && recognitionMilliseconds == other.recognitionMilliseconds
        && textEquals(recognitionLocale, other.recognitionLocale) && recordingSeconds == other.recordingSeconds
        && localSyncOrigin == other.localSyncOrigin && textEquals(cleanupStyle, other.cleanupStyle)
        && textEquals(cleanupErrorKind, other.cleanupErrorKind);
}

} // namespace cantomelle
