#pragma once

#include "runtime/Clock.h"

#include <optional>

namespace cantomelle {

// Whether the user has paused and the live text has settled, for the cleanup while speaking.
struct MacSpeculationGate {
    // A meter level above this is speech.
    static constexpr double voiceThreshold = 0.152;

    // Monotonic clock time of the last real change of the live text.
    Seconds lastRevision { 0 };
    // Since when the level has stayed at or below the threshold; none while the user speaks.
    std::optional<Seconds> quietSince;
    // Speculative cleanups started in this dictation.
    int starts = 0;

    bool operator==(const MacSpeculationGate&) const = default;

    // Takes the newest meter level; true while the user speaks. A level that is no finite
    // number counts as speech. Silence keeps the moment it began.
    bool observe(float level, Seconds now);
};

} // namespace cantomelle
