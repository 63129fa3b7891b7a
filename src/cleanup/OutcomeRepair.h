#pragma once

#include "cleanup/CleanupOutcome.h"
#include "cleanup/CleanupStyle.h"
#include "cleanup/SpokenTakeBack.h"

#include <QString>

namespace cantomelle::CleanupRepair {

// The states that mean an edited text was accepted.
bool isEditedOutcomeState(const QString& state);

// The cleaner's last word on a run, checked once more against `prepared`, the transcript the
// model was given. An accepted English edit gets the spoken casing, the word repairs and
// straight apostrophes, and keeps a repair only when it keeps the spoken words; a refused
// English reply close to the spoken words is merged into them ("merged"); anything else
// falls back to the rule passes (English) or to the prepared transcript, under an
// "original:" state (other languages). With `takeBacks` (English only), words the edit
// dropped count as kept when a spoken take-back explains them and no sign in front of a
// number changed.
CleanupOutcome repairOutcome(const CleanupOutcome& outcome, const QString& prepared, CleanupStyle style,
    bool allowEnglishFillers, const std::optional<SpokenTakeBack::Context>& takeBacks);

} // namespace cantomelle::CleanupRepair
