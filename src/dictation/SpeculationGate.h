#pragma once

#include "runtime/Clock.h"

#include <optional>

namespace cantomelle {

// When the live text last changed, for the cleanup that runs while the user speaks.
struct SpeculationGate {
    // A meter level above this is speech.
    static constexpr double voiceThreshold = 0.152;

    // Monotonic clock time of the last change of the words.
    Seconds lastRevision { 0 };
    // Since when the level has stayed at or below the threshold; none while the user speaks.
    std::optional<Seconds> quietSince;
    // Speculative cleanups started in this dictation.
    int starts = 0;

    bool operator==(const SpeculationGate&) const = default;

    // Takes the newest meter level; true while the user speaks. A level that is no finite
    // number counts as speech. Silence keeps the moment it began.
    bool observe(float level, Seconds now);
};

} // namespace cantomelle
