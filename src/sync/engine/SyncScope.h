#pragma once

#include "runtime/RawValueEnum.h"
#include "syncrecords/SyncValue.h"

namespace cantomelle {

// What the user switches sync on for, and the unit of the server's pull cursor.
enum class SyncScope { library, history, preferences };

template <> struct RawValueCases<SyncScope> {
    static constexpr std::array<RawValueCase<SyncScope>, 3> cases { {
        { SyncScope::library, "library" },
        { SyncScope::history, "history" },
        { SyncScope::preferences, "preferences" },
    } };
};

// Writing preferences sync with the library; the preferences scope holds only the emoji record.
constexpr SyncScope scopeOf(SyncValue::Kind kind)
{
    switch (kind) {
    case SyncValue::Kind::dictation:
        return SyncScope::history;
    case SyncValue::Kind::emoji:
        return SyncScope::preferences;
    default:
        return SyncScope::library;
    }
}

} // namespace cantomelle
