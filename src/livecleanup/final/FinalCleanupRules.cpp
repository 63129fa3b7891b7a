/*
 * Builds the model-free texts from the same transcript preparation, differing in what follows it
 * and in how the style counts.
 */
#include "livecleanup/final/FinalCleanupRules.h"

#include "cleanup/DictationCleanup.h"
#include "cleanup/EnglishLocale.h"
#include "cleanup/HesitationSounds.h"

namespace cantomelle {

QString literalRouteText(const QString& text, CleanupStyle style, const QString& locale,
    const std::optional<SpokenTakeBack::Context>& takeBacks)
{
    // Unlike the fallback below, this leaves the unchanged style alone.
    if (style == CleanupStyle::unchanged || !isEnglishLocale(locale))
        return text;
    return removeHesitationsInFragment(DictationCleanup::preparedTranscript(text, true, takeBacks));
}

QString fallbackRuleChain(const QString& text, CleanupStyle style, const QString& locale,
    const std::optional<SpokenTakeBack::Context>& takeBacks)
{
    if (!isEnglishLocale(locale))
        return text;
    // The style is not tested here but passed on, so the preparation also runs for unchanged text.
    return DictationCleanup::ruleFallback(DictationCleanup::preparedTranscript(text, true, takeBacks), style);
}

} // namespace cantomelle
