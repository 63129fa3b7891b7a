#pragma once

#include "runtime/Regex.h"

#include <QString>

namespace cantomelle {

// One word the user corrected in the field a dictation was typed into.
struct SpellingCorrection {
    // The corrected word as it now stands in the field, in composed form.
    QString spelling;
    // The dictated word, or two or three words with their separators, that it replaced.
    QString original;
    // Where the corrected word stands in the whole field text.
    TextRange range;
    bool atSentenceStart = false;
    // The correction came from splitting one changed stretch of several words.
    bool splitMessage = false;

    bool operator==(const SpellingCorrection&) const = default;
};

} // namespace cantomelle
