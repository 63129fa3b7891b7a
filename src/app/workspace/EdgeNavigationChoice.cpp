/*
 * Decides, from a list of windows, whether one given window should act on a navigation request.
 */
#include "app/workspace/EdgeNavigationChoice.h"

#include <algorithm>

namespace cantomelle {

bool edgeNavigationApplies(const std::vector<WorkspaceWindowInfo>& windows, std::optional<qint64> current,
    std::optional<qint64> requested, std::optional<qint64> key)
{
    if (!current)
        return false;
    auto shown = [&](qint64 number) {
        return std::any_of(windows.begin(), windows.end(),
            [&](const WorkspaceWindowInfo& w) { return w.number == number && w.visible && !w.minimised; });
    };
    auto minimised = [&](qint64 number) {
        return std::any_of(windows.begin(), windows.end(),
            [&](const WorkspaceWindowInfo& w) { return w.number == number && w.minimised; });
    };
    // A current window that is hidden, minimised or not in the list never applies a request.
    if (!shown(*current))
        return false;
    // A requested window that still exists on screen or minimised keeps its claim: if 7 is
    // requested and minimised, window 3 answers false. A request for a window that is neither
    // falls through to the rule below.
    if (requested && (shown(*requested) || minimised(*requested)))
        return *requested == *current;
    const auto visibleCount = std::count_if(
        windows.begin(), windows.end(), [](const WorkspaceWindowInfo& w) { return w.visible && !w.minimised; });
    // With 3 and 5 visible and 5 the key window, 5 answers true and 3 false; with no key window
    // neither does.
    return visibleCount == 1 || (key && *key == *current);
}

} // namespace cantomelle
