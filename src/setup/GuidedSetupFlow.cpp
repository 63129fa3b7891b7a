/*
 * Finds a page in the guide's list and swaps the list without losing the reader's place.
 */
#include "setup/GuidedSetupFlow.h"

#include <algorithm>

namespace cantomelle {

int GuidedSetupFlow::position(SetupPage page) const
{
    const auto found = std::find(pages.begin(), pages.end(), page);
    return found == pages.end() ? -1 : int(found - pages.begin());
}

void GuidedSetupFlow::replacePages(std::vector<SetupPage> newPages)
{
    // Read before the swap, because current() looks into pages; the old list must hold at least
    // one page.
    const SetupPage kept = current();
    pages = std::move(newPages);
    const int found = position(kept);
    // When the page is gone, index 4 with a new list of three becomes 2, and an empty list gives
    // 0.
    index = found >= 0 ? found : std::min(index, std::max(int(pages.size()) - 1, 0));
}

} // namespace cantomelle
