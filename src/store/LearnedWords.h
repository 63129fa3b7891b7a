#pragma once

#include "store/WordEntry.h"

#include <QString>

#include <vector>

namespace cantomelle {

// Whether the text is exactly one learnable word: 2 to 64 characters of letters and marks,
// optionally joined by single apostrophes or hyphens.
bool learnableWords(const QString& text);

// Accepts the content of the learned-spellings file: version 1, at most 500 words, no
// repeated identifier or written form (trimmed, lower-cased), each spoken form equal to
// its written form and that a learnable word. Throws LibraryFailure (unavailable) otherwise.
void validatedLearnedWords(qint64 version, const std::vector<WordEntry>& words);

} // namespace cantomelle
