#pragma once

#include "cleanup/SpokenTakeBackToken.h"

#include <vector>

namespace cantomelle::SpokenTakeBack {

// Tests of the words that lead into a slip in its clause (leadInWords), which must read as
// the start of a request or statement the slip fits into: "send it to", "let's meet on",
// "the price is", "can you call". Leading connectives ("so", "please") are passed over.

// A request or statement frame: subject, predicate, object, particles, a closing preposition.
bool isRequestLeadIn(const std::vector<int>& words, const TokenizedText& text);

// The frame takes an amount ("the price is", "I owe", "set the timer to"). A call or open
// frame takes only a number of two or more all-digit tokens (a phone or room number).
bool isAmountLeadIn(const std::vector<int>& words, int slipStart, int slipLast, const TokenizedText& text);

// The frame takes a date ("let's meet on", "the meeting is"). A lone capitalised month needs
// a meeting-like frame unless "on", "in" or "due" ends the lead-in.
bool isDateLeadIn(const std::vector<int>& words, bool slipHasSeveralTokens, bool monthSlip, const TokenizedText& text);

} // namespace cantomelle::SpokenTakeBack
