#pragma once

#include "cleanup/CleanupStyle.h"
#include "cleanup/SpokenTakeBack.h"

#include <QString>

#include <optional>

namespace cantomelle {

// The rules a final text gets without a language model. `takeBacks` absent means spoken
// take-backs are off for the dictation.

// What a literal destination gets, and a text the gate found clean: for English in a style
// other than unchanged, the transcript rules and the removal of hesitation sounds, with the
// text seen as running text; anything else as it is.
QString literalRouteText(const QString& text, CleanupStyle style, const QString& locale,
    const std::optional<SpokenTakeBack::Context>& takeBacks);

// What an English text gets in place of the model's cleanup: the transcript rules, then the
// hesitation, casing, word and apostrophe repairs against the rule-processed words. Other
// languages keep the text.
QString fallbackRuleChain(const QString& text, CleanupStyle style, const QString& locale,
    const std::optional<SpokenTakeBack::Context>& takeBacks);

} // namespace cantomelle
