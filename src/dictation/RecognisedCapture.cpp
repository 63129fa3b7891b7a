/*
 * Fills a new CaptureResult from the values passed in and leaves its other fields as default
 * construction made them.
 */
#include "dictation/RecognisedCapture.h"

namespace cantomelle {

CaptureResult recognisedCapture(const QUuid& id, const QString& text, double createdAt, const QString& state,
    const QString& locale, std::optional<double> recordingSeconds)
{
    CaptureResult capture;
    capture.id = id;
    capture.text = text;
    capture.createdAt = createdAt;
    // Both texts start equal, so changing the text later leaves the original as it was.
    capture.originalText = capture.text;
    capture.cleanupState = state;
    capture.recognitionLocale = locale;
    capture.recordingSeconds = recordingSeconds;
    return capture;
}

} // namespace cantomelle
