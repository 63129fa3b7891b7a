#pragma once

#include <algorithm>
#include <optional>
#include <vector>

namespace cantomelle {

// The selection after a list of identifiers changed: a selection on the top entry follows
// the top (so a new entry at the top becomes selected), one still in the list stays, and
// anything else moves to the new first entry (none when the list is empty).
template <typename Id>
std::optional<Id> reconcileSelectedID(
    const std::optional<Id>& current, const std::vector<Id>& before, const std::vector<Id>& after)
{
    const std::optional<Id> first = after.empty() ? std::nullopt : std::optional<Id>(after.front());
    if (!current)
        return first;
    if (!before.empty() && before.front() == *current)
        return first;
    if (std::find(after.begin(), after.end(), *current) != after.end())
        return current;
    return first;
}

} // namespace cantomelle
