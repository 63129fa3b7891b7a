/*
 * Tells speech from silence: 0.152 itself is quiet, and repeated quiet levels keep the first
 * moment.
 */
#include "dictation/SpeculationGate.h"

#include <cmath>

namespace cantomelle {

bool SpeculationGate::observe(float level, Seconds now)
{
    if (!std::isfinite(level) || double(level) > voiceThreshold) {
        quietSince.reset();
        return true;
    }
    if (!quietSince)
        quietSince = now;
    return false;
}

} // namespace cantomelle
