#pragma once

#include "runtime/RawValueEnum.h"

#include <QString>

#include <array>

namespace cantomelle {

// Where a statement belongs; the cases in their listing order.
enum class ContextSection { writingStyle, terminology, currentWork, aboutMe };

template <> struct RawValueCases<ContextSection> {
    static constexpr std::array<RawValueCase<ContextSection>, 4> cases { {
        { ContextSection::writingStyle, "writingStyle" },
        { ContextSection::terminology, "terminology" },
        { ContextSection::currentWork, "currentWork" },
        { ContextSection::aboutMe, "aboutMe" },
    } };
};

QString label(ContextSection section);

} // namespace cantomelle
