#pragma once

#include "cleanup/RawValueEnum.h"

namespace cantomelle {

// The kind of field a dictation goes to. The raw values travel in the backend's cleanup and
// gate requests.
enum class WritingSurface { email, emailSubject, message, social, notes, plain };

template <>
struct RawValueCases<WritingSurface> {
    static constexpr std::array<RawValueCase<WritingSurface>, 6> cases{{
        {WritingSurface::email, u"email"},
        {WritingSurface::emailSubject, u"email_subject"},
        {WritingSurface::message, u"message"},
        {WritingSurface::social, u"social"},
        {WritingSurface::notes, u"notes"},
        {WritingSurface::plain, u"plain"},
    }};
};

} // namespace cantomelle
