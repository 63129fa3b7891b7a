#pragma once

#include "cleanup/SpokenTakeBackOccurrence.h"
#include "cleanup/SpokenTakeBackPairing.h"

#include <optional>

namespace cantomelle::SpokenTakeBack {

// What the words after a point read as.
enum class ContinuationShape {
    // A prepositional phrase, or an object after a verb of giving.
    complement,
    // An article and one word.
    shortNoun,
    other,
};

// A run of tokens, from `first` up to, not including, `end`.
struct Slice {
    int first = 0;
    int end = 0;

    int size() const { return end - first; }
    bool isEmpty() const { return end <= first; }
};

// What follows the replacement up to the end of its sentence fits a take-back of the kind
// (number, date or anchor), rather than showing the cue was ordinary speech.
bool continuationFits(const Pairing& pairing, const TokenizedText& text);

// The shape of the phrase from token a to the end of its sentence; `beforeSlip` is the
// token before the slip, when there is one.
ContinuationShape continuationShape(const TokenizedText& text, int a, std::optional<int> beforeSlip);

// Reads up to `units` noun units (a word, or a number with an optional am or pm) after an
// optional determiner; returns where the rest of the slice starts, or nothing when no
// unit was read.
std::optional<int> nounUnitsEnd(const TokenizedText& text, Slice slice, int units);
bool isNounPhrase(const TokenizedText& text, Slice slice, int units);
// "noon", "3", "3 30", "5 pm".
bool isClockTime(const TokenizedText& text, Slice slice);
// A short time phrase after a date: "at noon", "before 5", "morning at 9".
bool isTimeTail(const TokenizedText& text, Slice slice);

// The comma right after the replacement that closed the taken-back stretch, when the
// slip was opened by clause punctuation too ("send it to the office, no wait, the lab,
// for review").
std::optional<TextRange> closingCommaRange(const CueSite& site, const Pairing& pairing, const TokenizedText& text);

// A capitalised word in mid-sentence that is no function word, verb, date or number.
bool isMidSentenceName(const TokenizedText& text, int i);

} // namespace cantomelle::SpokenTakeBack
