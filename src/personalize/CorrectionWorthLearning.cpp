#include "personalize/CorrectionWorthLearning.h"

#include "personalize/CorrectionWordChecks.h"
#include "personalize/PhoneticWordKeys.h"
#include "platform/SpellChecker.h"
#include "runtime/Text.h"

namespace cantomelle {

namespace {

bool letterChange(const SpellingCorrection& c, const MisspelledLookup& misspelled)
{
    if (isNearMissSpelling(c.original, c.spelling) && misspelled(c.original))
        return true;
    if (misspelled(c.spelling) && graphemeCount(c.spelling) > 2
        && DictionaryNearMatch::soundDistance(c.original, c.spelling) <= 0.5)
        return true;
    // A proper name: the checker knows it only with its capital.
    return soundsLikeCapitalisedName(c.original, c.spelling)
        && (!containsUpperCase(c.original) || (!misspelled(c.spelling) && misspelled(c.spelling.toLower())))
        && !misspelled(c.original);
}

} // namespace

bool correctionWorthLearning(const SpellingCorrection& correction, const MisspelledLookup& misspelled)
{
    if (foldCaseAndDiacritics(correction.original) != foldCaseAndDiacritics(correction.spelling))
        return letterChange(correction, misspelled);
    if (correction.atSentenceStart || correction.splitMessage) {
        return hasSeveralCapitals(correction.spelling) || DictionaryNearMatch::isCamelCase(correction.spelling)
            || misspelled(correction.spelling);
    }
    return true;
}

bool correctionWorthLearning(const SpellingCorrection& correction, SpellChecker& checker)
{
    return correctionWorthLearning(
        correction, [&checker](const QString& word) { return isMisspelled(checker, word, QStringLiteral("en_US")); });
}

} // namespace cantomelle
