#pragma once

#include "personalize/SpellingCorrection.h"

#include <QString>

#include <functional>

namespace cantomelle {

class SpellChecker;

// True when the word is misspelled.
using MisspelledLookup = std::function<bool(const QString&)>;

// Whether the corrected spelling is worth learning: a fix of a misrecognised word or name,
// not a swap of ordinary words or the capital at a sentence start.
bool correctionWorthLearning(const SpellingCorrection& correction, const MisspelledLookup& misspelled);

// The same, asking the spell checker in "en_US".
bool correctionWorthLearning(const SpellingCorrection& correction, SpellChecker& checker);

} // namespace cantomelle
