#pragma once

#include <optional>

namespace cantomelle {

// How the workspace tells its pages to animate: an optional reduce-motion override of the
// desktop's setting and the reference duration that page animations scale from.
struct WorkspaceMotion {
    static constexpr double defaultDuration = 0.45;

    // None follows the desktop; true or false overrides it.
    std::optional<bool> reduceMotionOverride;
    double duration = defaultDuration;

    bool reduced(bool desktopReducesMotion) const { return reduceMotionOverride.value_or(desktopReducesMotion); }
    // A page animation that lasts `seconds` at the default duration, scaled to this one.
    double scaled(double seconds) const { return duration * seconds / defaultDuration; }

    friend bool operator==(const WorkspaceMotion&, const WorkspaceMotion&) = default;
};

} // namespace cantomelle
