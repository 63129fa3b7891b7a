#pragma once

#include "platform/linux/DesktopEntry.h"

#include <optional>
#include <vector>

namespace cantomelle {

// The editors to try for a plain-text page, best first: the desktop's default for text/plain
// unless it is a web browser or a viewer (which show the page read-only); then the well-known
// graphical editors that are installed; then any other installed text editor with a window of
// its own. Empty when none is installed.
std::vector<DesktopEntry> textEditorCandidates(
    const std::optional<DesktopEntry>& plainTextDefault, const std::vector<DesktopEntry>& installed);

} // namespace cantomelle
