/*
 * Counts saved dictations into one set of totals in a single pass. Each entry adds to the general
 * counts, and the few that pass a stricter test also add to the pace figures, so recorded time and
 * recognised words cover the same entries. The running recorded time is itself an input to that
 * test.
 */
#include "store/UsageSummary.h"

#include "runtime/Text.h"
#include "store/CaptureResult.h"

#include <cmath>
#include <set>

namespace cantomelle {

namespace {

// A length of 86400 seconds still passes, zero does not. Testing the sum as well keeps the running
// total finite. A capture without a cleanup state fails, while a state other than the three named
// ones passes.
bool isTimed(const CaptureResult& capture, double recordedSeconds)
{
    if (!capture.recordingSeconds)
        return false;
    const double seconds = *capture.recordingSeconds;
    if (!std::isfinite(seconds) || seconds <= 0 || seconds > 86400 || !std::isfinite(recordedSeconds + seconds))
        return false;
    if (!capture.originalText || capture.originalText->isEmpty() || !capture.cleanupState)
        return false;
    const QString& state = *capture.cleanupState;
    return state != QLatin1String("pending") && state != QLatin1String("cancelled")
        && state != QLatin1String("original:incompleteRecognition");
}

} // namespace

void UsageSummary::add(const CaptureResult& capture)
{
    entries += 1;
    const QString text = capture.text.toString();
    words += countWords(text);
    if (text.trimmed().isEmpty())
        blankEntries += 1;
    if (!isTimed(capture, recordedSeconds))
        return;
    timedEntries += 1;
    recordedSeconds += *capture.recordingSeconds;
    recognizedWords += countWords(capture.originalText->toString());
}

UsageSummary UsageSummary::summarize(const SharedList<CaptureResult>& history, const CancelToken& token)
{
    UsageSummary totals;
    std::set<QUuid> seen;
    for (const CaptureResult& capture : history) {
        token.throwIfCancelled();
        // The insertion reports false for an id met before, so the first entry with an id is the
        // one counted.
        if (seen.insert(capture.id).second)
            totals.add(capture);
    }
    return totals;
}

} // namespace cantomelle
