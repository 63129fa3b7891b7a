#pragma once

#include "cleanup/SpokenTakeBackOccurrence.h"
#include "cleanup/SpokenTakeBackPairing.h"

#include <QString>

#include <optional>

namespace cantomelle::SpokenTakeBack {

// The run of end marks after the replacement's sentence (possibly empty) and the mark that
// replaces it, so that a sentence end the edit deletes survives.
struct EndMark {
    TextRange range;
    QString mark;

    bool operator==(const EndMark&) const = default;
};

// Which words a replace cue takes back.
struct Decision {
    // The slip start and the replacement's last word (0 for the fallback kind).
    Pairing pairing;
    std::optional<EndMark> endMark;
};

// Decides whether a replace cue is a take-back and which words before it the speaker took
// back: a number, date or anchor pairing that the surrounding words fit, or a restated
// phrase. Weak cues need a number or date pairing.
std::optional<Decision> replacementDecision(const CueSite& site, const TokenizedText& text);

// The end mark of the gap before the cue, carried to the end of the replacement's sentence
// (whose last word is `clauseEnd`); none when that sentence already ends with it.
std::optional<EndMark> endMarkRepair(QStringView gapBefore, int clauseEnd, const TokenizedText& text);

// A word of saying or a negation stands earlier in the slip's sentence.
bool saysOrNegatesBefore(int slipStart, const TokenizedText& text);

} // namespace cantomelle::SpokenTakeBack
