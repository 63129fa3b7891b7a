#pragma once

#include "runtime/Regex.h"

#include <QString>

#include <optional>

namespace cantomelle {

// The system's spell checker. Used on the main thread only.
class SpellChecker {
public:
    virtual ~SpellChecker() = default;

    // The first misspelled word of the text, checked from its start without wrapping, in a
    // language such as "en_US"; nothing when every word is spelled correctly. A language the
    // checker does not have finds nothing misspelled.
    virtual std::optional<TextRange> firstMisspelledRange(const QString& text, const QString& language) = 0;
};

// True when the checker finds a misspelled range of at least one unit in the word.
inline bool isMisspelled(SpellChecker& checker, const QString& word, const QString& language)
{
    const std::optional<TextRange> range = checker.firstMisspelledRange(word, language);
    return range && range->isValid() && range->length >= 1;
}

} // namespace cantomelle
