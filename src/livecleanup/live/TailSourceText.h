#pragma once

#include "cleanup/CleanupStyle.h"
#include "cleanup/SpokenTakeBack.h"

#include <QString>

#include <optional>

namespace cantomelle {

// The spoken e-mail rebuild, the weekday correction and the plural verb, in that order: the
// rules whose result the final cleanup would also see.
QString tailRulePasses(const QString& text);

// The live text as the tail cleans it: after the rule passes in English, and only while
// those passes are settled. None when a spoken take-back fires, when a second run of the
// passes would still change the text, or, with take-backs on, when the weekday correction
// fires: the final text could then differ before the part already cleaned.
std::optional<QString> tailSourceText(const QString& liveText, CleanupStyle style, const QString& locale,
    const std::optional<SpokenTakeBack::Context>& takeBacks);

} // namespace cantomelle
