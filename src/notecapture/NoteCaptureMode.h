#pragma once

#include "runtime/RawValueEnum.h"

namespace cantomelle {

// How a note is captured: the microphone only, or one application's audio with it.
enum class NoteCaptureMode { voice, bothSides };

// The raw values are the words the capture screen shows for the two modes.
template <> struct RawValueCases<NoteCaptureMode> {
    using M = NoteCaptureMode;
    static constexpr std::array<RawValueCase<M>, 2> cases { {
        { M::voice, "My voice" },
        { M::bothSides, "Both sides" },
    } };
};

} // namespace cantomelle
