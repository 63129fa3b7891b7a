#pragma once

#include "input/insertion/CleanupContext.h"
#include "input/insertion/Target.h"

#include <qcoro/qcorotask.h>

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
    // Empty when no field can be read.
    std::function<QCoro::Task<std::optional<FocusedField>>()> readFocusedField;
    std::function<AutomaticRoute(const CleanupContext&)> resolve;

    // With `refresh` the destination's own context decides (the focused field's when there
    // is no destination); without it the route holds only while the destination is still
    // the field the dictation started in.
    QCoro::Task<AutomaticRoute> routeFor(std::optional<Target> destination, bool refresh) const;

private:
    QCoro::Task<std::optional<FocusedField>> focusedField() const;
};

} // namespace cantomelle
