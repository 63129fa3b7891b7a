#pragma once

#include "cleanup/CleanupStyle.h"
#include "cleanup/WritingSurface.h"

#include <QString>

namespace cantomelle {

// The writing surface a dictation takes from its cleanup style alone.
WritingSurface surfaceForStyle(CleanupStyle style);

// A plain English dictation shaped like an e-mail: at least 8 words with a greeting and a
// closing name, or at least 20 words that open with a greeting to a person.
bool isShapedLikeEmail(const QString& text, const QString& locale);

} // namespace cantomelle
