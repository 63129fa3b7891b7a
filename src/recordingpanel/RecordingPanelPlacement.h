#pragma once

#include "runtime/RawValueEnum.h"

#include <QString>

#include <optional>

namespace cantomelle {

class UserDefaults;

// Where the recording capsule and the edge launcher sit on the screen.
enum class RecordingPanelPlacement { bottom, bottomRight, left };

template <> struct RawValueCases<RecordingPanelPlacement> {
    using P = RecordingPanelPlacement;
    static constexpr std::array<RawValueCase<P>, 3> cases { {
        { P::bottom, "bottom" },
        { P::bottomRight, "bottomRight" },
        { P::left, "left" },
    } };
};

inline const QString kRecordingPanelPlacementKey = QStringLiteral("recordingPanelPlacement");

// The stored placement; a missing value, another type or an unknown text counts as bottom.
RecordingPanelPlacement storedPlacement(const UserDefaults& defaults);

} // namespace cantomelle
