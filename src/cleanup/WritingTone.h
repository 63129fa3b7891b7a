#pragma once

#include "runtime/RawValueEnum.h"

namespace cantomelle {

// The tone asked for the destination; the raw values travel in the backend's requests.
enum class WritingTone { preserve, casual, professional };

template <>
struct RawValueCases<WritingTone> {
    static constexpr std::array<RawValueCase<WritingTone>, 3> cases{{
        {WritingTone::preserve, "preserve"},
        {WritingTone::casual, "casual"},
        {WritingTone::professional, "professional"},
    }};
};

} // namespace cantomelle
