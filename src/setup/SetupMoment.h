#pragma once

#include "runtime/RawValueEnum.h"

#include <array>

namespace cantomelle {

// When the user speaks at length; `rarely` means hardly ever. No screen asks it, but a stored
// record may carry it.
enum class SetupMoment { meetings, calls, ideas, lectures, rarely };

template <> struct RawValueCases<SetupMoment> {
    static constexpr std::array<RawValueCase<SetupMoment>, 5> cases { {
        { SetupMoment::meetings, "meetings" },
        { SetupMoment::calls, "calls" },
        { SetupMoment::ideas, "ideas" },
        { SetupMoment::lectures, "lectures" },
        { SetupMoment::rarely, "rarely" },
    } };
};

} // namespace cantomelle
