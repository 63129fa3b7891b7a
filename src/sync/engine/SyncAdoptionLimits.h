#pragma once

#include "sync/engine/SyncDeviceState.h"

#include <algorithm>
#include <cstddef>

// The limits that adoptions and the deletions a writing choice queues must keep.
namespace cantomelle::sync {

constexpr std::size_t mostOutstandingDeletions = 64;

inline std::size_t outstandingDeletions(const SyncDeviceState& state)
{
    return std::size_t(std::count_if(state.privacyDeletions.begin(), state.privacyDeletions.end(),
        [](const auto& entry) { return entry.second.isOutstanding(); }));
}

// The map's entry for the id equals `expected`, both absent included.
template <class T> bool entryMatches(const UuidMap<T>& map, const QUuid& id, const std::optional<T>& expected)
{
    const auto it = map.find(id);
    return it == map.end() ? !expected : expected && it->second == *expected;
}

} // namespace cantomelle::sync
