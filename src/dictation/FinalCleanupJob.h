#pragma once

#include "cleanup/CleanupOutcome.h"
#include "cleanup/CleanupStyle.h"
#include "cleanup/RecordingWritingContext.h"
#include "cleanup/SpokenTakeBack.h"
#include "input/insertion/Target.h"
#include "runtime/Clock.h"
#include "runtime/TaskHandle.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>

namespace cantomelle {

// The editor, route, gate and cloud tail of a dictation's contextual editing; only the live
// cleanup knows what it holds.
struct FinalEditing;

// What the final cleanup of one stopped dictation works from, fixed when finishing starts it.
struct FinalCleanupJob {
    // The one finishing drew; the job is void once the recorder has another.
    QUuid generation;
    // Also the delivery receipt's and the history entry's identifier.
    QUuid captureID;
    // The destination keeps the words as spoken: no trimming, no dictionary, no cleanup.
    bool isProtected = false;
    // The recognised text, trimmed unless protected.
    QString raw;
    // The whole text was a snippet phrase and `text` is the snippet.
    bool snippet = false;
    // `raw` after the dictionary words, snippets and spoken emoji.
    QString text;
    // The destination takes the rules alone.
    bool literal = false;
    CleanupStyle style = CleanupStyle::light;
    // BCP 47.
    QString locale;
    // Absent when take-backs are off for the dictation or it is not in English.
    std::optional<SpokenTakeBack::Context> takeBacks;
    // On the monotonic clock.
    Seconds deadline { 0 };
    RecordingWritingContext writingContext;
    // For the social surface, when the writing preference lets social posts have them: the
    // sanitized recent emoji, at most 12.
    QStringList favoriteEmojis;
    // Without it the dictation has no editor and its cleanup stays on the device.
    std::shared_ptr<const FinalEditing> editing;
    // A cleanup made while the user spoke that still serves the final text.
    std::shared_ptr<TaskHandle<CleanupOutcome>> speculative;
    double createdAt = 0;
    std::optional<double> recordingSeconds;
    std::optional<Target> target;
};

} // namespace cantomelle
