#pragma once

#include "notecapture/NoteCaptureMode.h"
#include "runtime/RawValueEnum.h"

#include <vector>

namespace cantomelle {

// Where a piece of note audio came from; the raw value is what a stored turn keeps.
enum class NoteSource { microphone, meetingApp };

template <> struct RawValueCases<NoteSource> {
    using S = NoteSource;
    static constexpr std::array<RawValueCase<S>, 2> cases { {
        { S::microphone, "microphone" },
        { S::meetingApp, "meetingApp" },
    } };
};

// The sources a mode captures, in capture order.
inline std::vector<NoteSource> capturedSources(NoteCaptureMode mode)
{
    if (mode == NoteCaptureMode::bothSides)
        return { NoteSource::microphone, NoteSource::meetingApp };
    return { NoteSource::microphone };
}

} // namespace cantomelle
