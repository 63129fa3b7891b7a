#pragma once

#include "runtime/CancelToken.h"
#include "runtime/SharedList.h"

#include <QtGlobal>

namespace cantomelle {

struct CaptureResult;

// Usage totals of saved dictations, measured on this device.
struct UsageSummary {
    qint64 entries = 0;
    // Words in the final texts.
    qint64 words = 0;
    // Dictations whose final text is empty after trimming.
    qint64 blankEntries = 0;
    // Dictations that qualify for the pace.
    qint64 timedEntries = 0;
    // Recording time of the timed dictations.
    double recordedSeconds = 0;
    // Words in the recognised texts of the timed dictations.
    qint64 recognizedWords = 0;

    // Counts one dictation; only a finished one with a recording time within a day and a
    // recognised text counts towards the pace.
    void add(const CaptureResult& capture);

    // The totals of a list, each dictation counted once however often its id occurs.
    // Tests the token before every entry and throws Cancelled, dropping the partial totals.
    static UsageSummary summarize(const SharedList<CaptureResult>& history, const CancelToken& token = {});

    bool operator==(const UsageSummary&) const = default;
};

} // namespace cantomelle
