#pragma once

#include "cleanup/CleanupStyle.h"
#include "cleanup/SpokenTakeBack.h"

#include <QString>

// The rule path of an English dictation: what the cleanup makes of a transcript without
// the language model, or when the model's work is not kept.
namespace cantomelle::DictationCleanup {

// The transcript as the language model is given it: for English, spoken e-mail addresses
// rebuilt, the spoken take-backs applied (or, with take-backs off, a spoken weekday
// correction) and plural verbs fixed. Other languages keep the recognised text.
QString preparedTranscript(
    const QString& recognised, bool english, const std::optional<SpokenTakeBack::Context>& takeBacks);

// Hesitation sounds removed, false sentence starts lowercased, greeting and discourse full
// stops repaired against the transcript, straight apostrophes restored.
QString ruleFallback(const QString& prepared, CleanupStyle style);

} // namespace cantomelle::DictationCleanup
