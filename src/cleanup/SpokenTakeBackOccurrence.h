#pragma once

#include "cleanup/SpokenTakeBackCue.h"
#include "cleanup/SpokenTakeBackToken.h"

#include <QString>

#include <vector>

namespace cantomelle::SpokenTakeBack {

// A place where a cue was spoken.
struct Occurrence {
    const Cue* cue = nullptr;
    // Token numbers of the cue's first and last word.
    int first = 0;
    int last = 0;
};

// An occurrence together with the words next to it, as the edit finds them.
struct CueSite {
    Occurrence occurrence;
    // The nearest word before the cue that is not a hesitation sound.
    int slipLast = 0;
    // The first word after the cue that is kept.
    int follower = 0;
    // The separators from slipLast to the cue, and from the cue to the follower, without
    // the hesitation sounds between them.
    QString gapBefore;
    QString gapAfter;
};

// The cue occurrences in text order. A cue's words must follow each other separated by
// blanks and at most one comma; occurrences never overlap.
std::vector<Occurrence> occurrences(const TokenizedText& text);

// Some cue's words equal the keys from token i on, whatever stands between them.
bool cueStarts(const TokenizedText& text, int i);

} // namespace cantomelle::SpokenTakeBack
