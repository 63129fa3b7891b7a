/*
 * Prepares live text for cleaning by running the English rule passes and giving the result only if
 * it is stable. Other languages skip the passes, and the unchanged style returns before any check.
 */
#include "livecleanup/live/TailSourceText.h"

#include "cleanup/EnglishLocale.h"
#include "cleanup/RulePasses.h"
#include "cleanup/SpokenEmailAddresses.h"

namespace cantomelle {

QString tailRulePasses(const QString& text)
{
    // The innermost call runs first, so each later pass sees the text its predecessor corrected.
    return fixPluralSubjectVerb(fixWeekdayExcuseMe(rebuildSpokenEmailAddresses(text)));
}

std::optional<QString> tailSourceText(const QString& liveText, CleanupStyle style, const QString& locale,
    const std::optional<SpokenTakeBack::Context>& takeBacks)
{
    if (style == CleanupStyle::unchanged)
        return liveText;
    const bool english = isEnglishLocale(locale);
    const QString prepared = english ? tailRulePasses(liveText) : liveText;
    if (takeBacks) {
        // Starts again from the live text without the weekday pass, so that a weekday correction
        // shows up as a difference.
        const QString edited = english
            ? fixPluralSubjectVerb(SpokenTakeBack::applyEdits(rebuildSpokenEmailAddresses(liveText), *takeBacks).text)
            : liveText;
        if (edited != prepared)
            return std::nullopt;
    }
    if (english && tailRulePasses(prepared) != prepared)
        return std::nullopt;
    return prepared;
}

} // namespace cantomelle
