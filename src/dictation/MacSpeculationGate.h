#pragma once

#include "runtime/Clock.h"

#include <optional>

namespace cantomelle {

// When the live text last changed, for the cleanup that runs while the user speaks.
struct MacSpeculationGate {
    // Monotonic clock time of the last change of the words.
    Seconds lastRevision { 0 };
    std::optional<Seconds> quietSince;
    int starts = 0;

    bool operator==(const MacSpeculationGate&) const = default;
};

} // namespace cantomelle
