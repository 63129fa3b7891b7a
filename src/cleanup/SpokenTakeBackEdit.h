#pragma once

#include "cleanup/SpokenTakeBackDecision.h"
#include "cleanup/SpokenTakeBackOccurrence.h"
#include "cleanup/SpokenTakeBackProtectedTerms.h"

#include <QString>

#include <optional>
#include <vector>

namespace cantomelle::SpokenTakeBack {

// One take-back edit; ranges are UTF-16 units of the text it was computed on.
struct Edit {
    // The slip, the cue, the gaps and hesitation sounds: from the slip's first word (with
    // its signs) to the follower (without its signs).
    TextRange deletion;
    // A comma after the replacement that closed the taken-back stretch.
    std::optional<TextRange> closingComma;
    std::optional<EndMark> endMark;
    // The removed slip began a sentence with a capital; the follower takes it.
    bool capitalizeFollower = false;
    // Token numbers of the slip's first word and of the first word kept after the cue.
    int slip = 0;
    int follower = 0;
};

struct EditedPass {
    QString text;
    Edit edit;
};

// The occurrence with the slip's last word and the follower found around it, passing over
// hesitation sounds; nothing when either is a hesitation sound or the follower shows the
// cue's ordinary sense.
std::optional<CueSite> cueSiteOf(const Occurrence& occurrence, const TokenizedText& text);

// The edit an occurrence yields, or nothing. `protectedSpans` are the stretches of the
// text no edit may touch.
std::optional<Edit> editForOccurrence(
    const Occurrence& occurrence, const TokenizedText& text, const std::vector<TextRange>& protectedSpans);

// One pass: applies the first edit that an occurrence of the text yields.
std::optional<EditedPass> nextEdit(const TokenizedText& text, const ProtectedTerms& terms);

} // namespace cantomelle::SpokenTakeBack
