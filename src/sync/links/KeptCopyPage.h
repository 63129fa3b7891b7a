#pragma once

#include "sync/links/KeptCopy.h"

#include <vector>

namespace cantomelle {

// One page of the copies kept on this device, ordered by id.
struct KeptCopyPage {
    std::vector<KeptCopy> items;
    // More copies follow the last item.
    bool hasMore = false;

    bool operator==(const KeptCopyPage&) const = default;
};

} // namespace cantomelle
