#pragma once

#include "platform/HapticPerformer.h"

#include <functional>

namespace cantomelle {

class WorkspacePages;

// The Dictation page (recent and imported history with each dictation's detail) and the
// Usage page. `haptic` plays a pattern when the user has haptics on.
void addHistoryPages(WorkspacePages& pages, std::function<void(HapticPattern)> haptic);

} // namespace cantomelle
