#pragma once

#include "cleanup/SpokenTakeBackOccurrence.h"
#include "cleanup/SpokenTakeBackPairing.h"

#include <optional>
#include <vector>

namespace cantomelle::SpokenTakeBack {

// The deletion check of a delete cue: a finished sentence, the cue as a sentence of its
// own, and the same sentence started again with the same two words ("I'll send it Friday.
// Scratch that. I'll send it Monday."). Returns the first word of the withdrawn sentence.
std::optional<int> restartedSentenceStart(const CueSite& site, const TokenizedText& text);

// The replacement opens with a determiner or preposition that also stands one to three
// words before the cue ("in the blue box, no wait, the red box").
std::optional<Pairing> anchorPairing(const PairingBounds& bounds, const TokenizedText& text);

// The replacement (tokens `follower` to `replacementLast`) repeats two or more words said
// once before the cue and then changes a content word ("I'll take the blue shirt, no wait,
// I'll take the red shirt"). Returns the first repeated word before the cue.
std::optional<int> restatedPhraseStart(
    int floor, int slipEnd, int follower, int replacementLast, const TokenizedText& text);

// The words of token a's clause before it, hesitation sounds left out.
std::vector<int> leadInWords(const TokenizedText& text, int a);

// Every listed word is a connective ("so", "please" …); true for none.
bool allConnectives(const std::vector<int>& words, const TokenizedText& text);

// Tokens a to b correct rather than add: no "too", "also", "as well" …, and no clause
// punctuation between them.
bool readsAsCorrection(const TokenizedText& text, int a, int b);

} // namespace cantomelle::SpokenTakeBack
