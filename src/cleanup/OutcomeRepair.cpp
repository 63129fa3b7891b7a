#include "cleanup/OutcomeRepair.h"

#include "cleanup/DictationCleanup.h"
#include "cleanup/EditCheck.h"
#include "cleanup/RejectedEditMerge.h"
#include "cleanup/SpokenCasing.h"
#include "cleanup/StraightApostrophes.h"
#include "cleanup/TakeBackEditCheck.h"
#include "cleanup/WordRepair.h"

namespace cantomelle::CleanupRepair {

namespace {

CleanupOutcome withText(
    const CleanupOutcome& outcome, QString text, QString state, std::optional<QString> errorKind = std::nullopt)
{
    return { std::move(text), std::move(state), outcome.milliseconds, std::nullopt, std::move(errorKind) };
}

// The word repairs and straight apostrophes over a text the spoken words already check out.
QString repairedWords(const QString& text, const QString& prepared, CleanupStyle style)
{
    return restoreStraightApostrophes(repairWords(text, style, prepared).text, prepared);
}

// The repaired text when it still keeps the spoken words, or changed them only as spoken
// take-backs explain; else the text before the repair.
QString verified(const QString& repaired, const QString& fallback, const QString& prepared,
    const std::optional<SpokenTakeBack::Context>& takeBacks)
{
    if (repaired == fallback || keepsOriginalWords(prepared, repaired, true))
        return repaired;
    if (takeBacks && keepsWordsAfterTakeBacks(prepared, repaired, *takeBacks))
        return repaired;
    return fallback;
}

// What the speaker meant to say: the prepared transcript, less the spoken take-backs an
// edit carried out when it does not keep every word.
QString spokenReference(
    const QString& prepared, const QString& edited, const std::optional<SpokenTakeBack::Context>& takeBacks)
{
    if (!takeBacks || keepsOriginalWords(prepared, edited, true))
        return prepared;
    return SpokenTakeBack::applyToCleaned(prepared, edited, *takeBacks).value_or(prepared);
}

} // namespace

bool isEditedOutcomeState(const QString& state)
{
    static const QStringList states {
        QStringLiteral("cleaned"),
        QStringLiteral("merged"),
        QStringLiteral("contextual:edited"),
        QStringLiteral("contextual:onDevice:edited"),
        QStringLiteral("contextual:cloud:edited"),
        QStringLiteral("keyboard:cloud:edited"),
        QStringLiteral("keyboard:late"),
    };
    return states.contains(state);
}

CleanupOutcome repairOutcome(const CleanupOutcome& outcome, const QString& prepared, CleanupStyle style,
    bool allowEnglishFillers, const std::optional<SpokenTakeBack::Context>& takeBacks)
{
    if (isEditedOutcomeState(outcome.state)) {
        if (!allowEnglishFillers)
            return withText(outcome, outcome.text, outcome.state);
        const QString cased = restoreSpokenCasing(spokenReference(prepared, outcome.text, takeBacks), outcome.text);
        return withText(
            outcome, verified(repairedWords(cased, prepared, style), cased, prepared, takeBacks), outcome.state);
    }
    if (!allowEnglishFillers)
        return withText(outcome, prepared, QStringLiteral("original:") + outcome.state, outcome.errorKind);
    if (outcome.state == u"rejected" && outcome.candidate) {
        if (const std::optional<QString> merged = mergeRejectedEdit(prepared, *outcome.candidate, takeBacks))
            return withText(outcome, verified(repairedWords(*merged, prepared, style), *merged, prepared, takeBacks),
                QStringLiteral("merged"));
    }
    return withText(outcome, DictationCleanup::ruleFallback(prepared, style), outcome.state, outcome.errorKind);
}

} // namespace cantomelle::CleanupRepair
