/*
 * Reads the stored placement afresh on each call and turns its text into an enum case, keeping no
 * copy of its own.
 */
#include "recordingpanel/RecordingPanelPlacement.h"

#include "runtime/UserDefaults.h"

namespace cantomelle {

RecordingPanelPlacement storedPlacement(const UserDefaults& defaults)
{
    const auto stored = defaults.string(kRecordingPanelPlacementKey);
    if (!stored.value)
        return RecordingPanelPlacement::bottom;
    return fromRawValue<RecordingPanelPlacement>(QStringView(*stored.value)).value_or(RecordingPanelPlacement::bottom);
}

} // namespace cantomelle
