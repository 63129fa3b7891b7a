#pragma once

#include "cleanup/RawValueEnum.h"

namespace cantomelle {

// How a dictation is cleaned up; the raw values are stored with the dictation and in the
// writing preference.
enum class CleanupStyle { unchanged, light, email, message, social, notes };

template <>
struct RawValueCases<CleanupStyle> {
    static constexpr std::array<RawValueCase<CleanupStyle>, 6> cases{{
        {CleanupStyle::unchanged, u"unchanged"},
        {CleanupStyle::light, u"light"},
        {CleanupStyle::email, u"email"},
        {CleanupStyle::message, u"message"},
        {CleanupStyle::social, u"social"},
        {CleanupStyle::notes, u"notes"},
    }};
};

} // namespace cantomelle
