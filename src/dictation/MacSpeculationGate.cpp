/*
 * Tells voice from quiet by the level and keeps the time at which the quiet began.
 */
#include "dictation/MacSpeculationGate.h"

#include <cmath>

namespace cantomelle {

bool MacSpeculationGate::observe(float level, Seconds now)
{
    // NaN and infinite levels count as voice.
    if (!std::isfinite(level) || double(level) > voiceThreshold) {
        quietSince.reset();
        return true;
    }
    if (!quietSince)
        quietSince = now;
    return false;
}

} // namespace cantomelle
