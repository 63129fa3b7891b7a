#pragma once

#include "runtime/RawValueEnum.h"

#include <array>
#include <set>
#include <vector>

namespace cantomelle {

// Where the user dictates; the declaration order is the display order.
enum class SetupPlace { messages, email, aiChats, notes, other };

template <> struct RawValueCases<SetupPlace> {
    static constexpr std::array<RawValueCase<SetupPlace>, 5> cases { {
        { SetupPlace::messages, "messages" },
        { SetupPlace::email, "email" },
        { SetupPlace::aiChats, "aiChats" },
        { SetupPlace::notes, "notes" },
        { SetupPlace::other, "other" },
    } };
};

// The places of `places` in display order.
std::vector<SetupPlace> orderedSetupPlaces(const std::set<SetupPlace>& places);

} // namespace cantomelle
