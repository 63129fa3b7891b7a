#pragma once

#include "setup/SetupPage.h"

#include <vector>

namespace cantomelle {

// The ordered pages of the guide and the position of the current one. An index past the end
// means the last page.
struct GuidedSetupFlow {
    std::vector<SetupPage> pages;
    int index = 0;

    bool operator==(const GuidedSetupFlow&) const = default;

    SetupPage current() const { return pages.at(std::size_t(clampedIndex())); }
    int clampedIndex() const { return std::min(index, int(pages.size()) - 1); }
    // The first position of `page`, or -1.
    int position(SetupPage page) const;
    // Takes the new pages and keeps the current page current when they hold it; otherwise
    // the index stays, within the new list.
    void replacePages(std::vector<SetupPage> newPages);
};

} // namespace cantomelle
