#pragma once

#include <QtGlobal>

#include <optional>
#include <vector>

namespace cantomelle {

// One workspace window as the edge launcher's requests see it.
struct WorkspaceWindowInfo {
    qint64 number = 0;
    bool visible = false;
    bool minimised = false;
};

// Whether the window `current` applies a pending request that names `requested` (or no
// window), given every workspace window and the key window. Of any set of windows at most
// one answers true for a request; a minimised window never does, nor takes its request.
bool edgeNavigationApplies(const std::vector<WorkspaceWindowInfo>& windows, std::optional<qint64> current,
    std::optional<qint64> requested, std::optional<qint64> key);

} // namespace cantomelle
