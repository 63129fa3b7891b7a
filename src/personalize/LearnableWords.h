#pragma once

#include "runtime/Regex.h"

#include <QString>

namespace cantomelle {

// Letters and marks, optionally joined by single apostrophes or hyphens: one word of a
// learned spelling, and one word as the correction alignment splits text.
const Regex& learnedWordPattern();

// Whether the text is exactly one learnable word: 2 to 64 characters of letters and marks,
// optionally joined by single apostrophes or hyphens.
bool learnableWords(const QString& text);

} // namespace cantomelle
