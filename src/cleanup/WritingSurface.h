#pragma once

#include "runtime/RawValueEnum.h"

namespace cantomelle {

// The kind of field a dictation goes to. The raw values travel in the backend's cleanup and
// gate requests.
enum class WritingSurface { email, emailSubject, message, social, notes, plain };

template <>
struct RawValueCases<WritingSurface> {
    static constexpr std::array<RawValueCase<WritingSurface>, 6> cases{{
        {WritingSurface::email, "email"},
        {WritingSurface::emailSubject, "email_subject"},
        {WritingSurface::message, "message"},
        {WritingSurface::social, "social"},
        {WritingSurface::notes, "notes"},
        {WritingSurface::plain, "plain"},
    }};
};

} // namespace cantomelle
