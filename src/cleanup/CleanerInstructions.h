#pragma once

#include "cleanup/CleanupStyle.h"

#include <QString>

namespace cantomelle {

// The language model's session instructions are cleanerInstructions, a line feed and
// stylePrompt. The texts are sent exactly as they stand.

// General instructions for the dictation's locale (a BCP 47 identifier). English has a
// variant for dictations whose spoken take-backs were already applied; other languages
// name the speech language in the user's current locale.
QString cleanerInstructions(const QString& locale, bool takeBacks);

QString stylePrompt(CleanupStyle style);

} // namespace cantomelle
