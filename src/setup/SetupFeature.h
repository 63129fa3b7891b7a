#pragma once

#include "runtime/RawValueEnum.h"

#include <array>

namespace cantomelle {

// What the user wants: dictation, meeting notes, cleanup through the backend and sync with the
// phone edition (both need an account).
enum class SetupFeature { dictation, notes, cleanup, sync };

constexpr bool setupFeatureNeedsAccount(SetupFeature feature)
{
    return feature == SetupFeature::cleanup || feature == SetupFeature::sync;
}

template <> struct RawValueCases<SetupFeature> {
    static constexpr std::array<RawValueCase<SetupFeature>, 4> cases { {
        { SetupFeature::dictation, "dictation" },
        { SetupFeature::notes, "notes" },
        { SetupFeature::cleanup, "cleanup" },
        { SetupFeature::sync, "sync" },
    } };
};

} // namespace cantomelle
