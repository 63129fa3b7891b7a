#pragma once

#include "runtime/RawValueEnum.h"

namespace cantomelle {

// How a dictation is cleaned up; the raw values are stored with the dictation and in the
// writing preference.
enum class CleanupStyle { unchanged, light, email, message, social, notes };

template <>
struct RawValueCases<CleanupStyle> {
    static constexpr std::array<RawValueCase<CleanupStyle>, 6> cases{{
        {CleanupStyle::unchanged, "unchanged"},
        {CleanupStyle::light, "light"},
        {CleanupStyle::email, "email"},
        {CleanupStyle::message, "message"},
        {CleanupStyle::social, "social"},
        {CleanupStyle::notes, "notes"},
    }};
};

} // namespace cantomelle
