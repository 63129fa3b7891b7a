/*
 * Carries out the take-backs on the spoken text and accepts the edit only if words and number
 * signs both match that result.
 */
#include "cleanup/TakeBackEditCheck.h"

#include "cleanup/EditCheck.h"

namespace cantomelle::CleanupRepair {

bool keepsWordsAfterTakeBacks(const QString& spoken, const QString& edited, const SpokenTakeBack::Context& context)
{
    const std::optional<QString> carriedOut = SpokenTakeBack::applyToCleaned(spoken, edited, context);
    // Without a result the chain stops here, before anything dereferences it.
    return carriedOut && keepsOriginalWords(*carriedOut, edited, true)
        && regexMatchRanges(numberSignPattern(), *carriedOut) == regexMatchRanges(numberSignPattern(), edited);
}

} // namespace cantomelle::CleanupRepair
