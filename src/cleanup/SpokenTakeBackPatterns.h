#pragma once

#include "runtime/Regex.h"

#include <QStringView>

#include <array>

namespace cantomelle::SpokenTakeBack {

// Fixed patterns of the take-backs, compiled once on first use and safe to share. Words
// are found with wordPattern() and dictated quotations with spokenQuotePattern().

// A run of end marks followed by white space, a closing quotation mark or bracket; or a
// line break.
const Regex& sentenceEndPattern();
// A run of ".", "!", "?" or "…".
const Regex& endMarkRunPattern();
// A whole lead-in phrase of keys asking to call or open.
const Regex& callOrOpenPattern();
// Whole lead-in phrases that take an amount, and that take a date.
const std::array<Regex, 6>& amountPhrasePatterns();
const std::array<Regex, 6>& datePhrasePatterns();

// Blanks with at most one comma: the gap inside a cue and between two listed values.
const Regex& commaGapPattern();
// A clause break: , ; : ( ) em or en dash, or a hyphen with white space on both sides.
const Regex& clausePunctuationPattern();
// The gap between two parts of one number: blanks, or exactly one of . : , / -
const Regex& numberGapPattern();

// True when the pattern matches the text from its first unit to its last. An anchored
// pattern's "$" also matches before a final line break, which a gap of blanks must not hold.
bool matchesWhole(const Regex& pattern, QStringView text);

// True when the text is blanks (spaces and tabs) only and not empty.
bool isBlanks(QStringView text);
// A key that ends in a contraction: 's 're 'll 've 'd 'm.
bool endsInContraction(QStringView key);
// The text holds a sentence end.
bool containsSentenceEnd(QStringView text);
// The text holds a clause break.
bool containsClausePunctuation(QStringView text);

} // namespace cantomelle::SpokenTakeBack
