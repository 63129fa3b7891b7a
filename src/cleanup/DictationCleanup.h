#pragma once

#include "cleanup/CleanupStyle.h"

#include <QString>

// The rule path of an English dictation: what the cleanup makes of a transcript without
// the language model, or when the model's work is not kept.
namespace cantomelle::DictationCleanup {

// Hesitation sounds removed, false sentence starts lowercased, greeting and discourse full
// stops repaired against the transcript, straight apostrophes restored.
QString ruleFallback(const QString& prepared, CleanupStyle style);

} // namespace cantomelle::DictationCleanup
