#pragma once

#include "runtime/RawValueEnum.h"

#include <QString>

#include <array>

namespace cantomelle {

// The modifier key whose double tap starts dictation.
enum class DoubleTapKey { off, control, globe };

template <> struct RawValueCases<DoubleTapKey> {
    static constexpr std::array<RawValueCase<DoubleTapKey>, 3> cases { {
        { DoubleTapKey::off, "off" },
        { DoubleTapKey::control, "control" },
        { DoubleTapKey::globe, "globe" },
    } };
};

// "Control" or "Globe"; empty for off.
QString doubleTapKeyName(DoubleTapKey key);

} // namespace cantomelle
