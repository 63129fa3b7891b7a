#pragma once

#include "store/WordEntry.h"

#include <QString>

#include <vector>

namespace cantomelle {

// Accepts the content of the learned-spellings file: version 1, at most 500 words, no
// repeated identifier or written form (trimmed, lower-cased), each spoken form equal to
// its written form and that a learnable word. Throws LibraryFailure (unavailable) otherwise.
void validatedLearnedWords(qint64 version, const std::vector<WordEntry>& words);

} // namespace cantomelle
