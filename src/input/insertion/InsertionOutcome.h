/*
 * Defines how an insertion can end and pairs each outcome with its raw name.
 */
#pragma once

#include "runtime/RawValueEnum.h"

namespace cantomelle {

enum class InsertionOutcome { notAttempted, blockedBySecureInput, unconfirmed, confirmed };

template <> struct RawValueCases<InsertionOutcome> {
    using O = InsertionOutcome;
    // A new outcome needs an entry here and a larger array size.
    static constexpr std::array<RawValueCase<O>, 4> cases { {
        { O::notAttempted, "notAttempted" },
        { O::blockedBySecureInput, "blockedBySecureInput" },
        { O::unconfirmed, "unconfirmed" },
        { O::confirmed, "confirmed" },
    } };
};

} // namespace cantomelle
