#pragma once

#include "input/insertion/CleanupContext.h"
#include "input/insertion/Target.h"

#include <functional>
#include <optional>

namespace cantomelle {

// Kept as spoken: the route of a destination that is unknown or no longer the one the
// dictation started in.
AutomaticRoute fallbackAutomaticRoute();

// What the automatic route of a dictation is recomputed from.
struct AutomaticRouteRefresh {
    std::optional<Target> initialTarget;
    std::optional<FocusedField> initialField;
    std::function<std::optional<FocusedField>()> readFocusedField;
    std::function<AutomaticRoute(const CleanupContext&)> resolve;

    // With `refresh` the destination's own context decides (the focused field's when there
    // is no destination); without it the route holds only while the destination is still
    // the field the dictation started in.
    AutomaticRoute routeFor(const std::optional<Target>& destination, bool refresh) const;
};

} // namespace cantomelle
