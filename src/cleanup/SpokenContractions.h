#pragma once

#include "cleanup/CleanupRepairWords.h"

#include <QString>

namespace cantomelle {

// A word of a text as written, with its key and its place.
using KeyedWordToken = CleanupRepair::Word;

// The words of a text without its hesitation words.
CleanupRepair::Words keyedWordTokens(const QString& text);

// Puts back the contractions the speaker said ("It is done." → "It's done.") and the
// digit strings the model grouped ("25,000" → "25000") where the reply's words are
// otherwise the original's. Any other difference gives the reply back unchanged.
QString keepSpokenContractionsAndNumbers(const QString& original, const QString& reply);

} // namespace cantomelle
