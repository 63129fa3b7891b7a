/*
 * Chains the rule passes for English dictations, each taking the text the one before it left. The
 * prepared transcript is the starting point of the fallback and stays its reference for what was
 * said.
 */
#include "cleanup/DictationCleanup.h"

#include "cleanup/FalseSentenceStarts.h"
#include "cleanup/HesitationSounds.h"
#include "cleanup/RulePasses.h"
#include "cleanup/SpokenEmailAddresses.h"
#include "cleanup/StraightApostrophes.h"
#include "cleanup/WordRepair.h"

namespace cantomelle::DictationCleanup {

QString preparedTranscript(
    const QString& recognised, bool english, const std::optional<SpokenTakeBack::Context>& takeBacks)
{
    if (!english)
        return recognised;
    QString text = rebuildSpokenEmailAddresses(recognised);
    text = takeBacks ? SpokenTakeBack::applyEdits(text, *takeBacks).text : fixWeekdayExcuseMe(text);
    return fixPluralSubjectVerb(text);
}

QString ruleFallback(const QString& prepared, CleanupStyle style)
{
    QString text = removeHesitationSounds(prepared);
    text = lowercaseFalseSentenceStarts(text);
    // Compared with prepared, not with the text the two passes above have already changed.
    text = CleanupRepair::repairWords(text, style, prepared).text;
    return restoreStraightApostrophes(text, prepared);
}

} // namespace cantomelle::DictationCleanup
