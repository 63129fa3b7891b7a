#pragma once

#include "syncrecords/SyncCoding.h"

#include <QUuid>

#include <optional>

namespace cantomelle::sync {

// The map's entry for the id equals `expected`, both absent included.
template <class T> bool entryMatches(const UuidMap<T>& map, const QUuid& id, const std::optional<T>& expected)
{
    const auto it = map.find(id);
    return it == map.end() ? !expected : expected && it->second == *expected;
}

} // namespace cantomelle::sync
