#pragma once

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <ranges>

namespace cantomelle {

// The selection after a list changed: a selection on the top entry follows the top (so a new
// entry at the top becomes selected), one still in the list stays, and anything else moves
// to the new first entry (none when the list is empty). `idOf` reads an entry's identifier,
// so a list of records is read in place.
template <typename Id, std::ranges::forward_range List, typename IdOf = std::identity>
std::optional<Id> reconcileSelectedID(
    const std::optional<Id>& current, const List& before, const List& after, IdOf idOf = {})
{
    const auto idAtTop = [&](const List& list) -> std::optional<Id> {
        if (std::ranges::empty(list))
            return std::nullopt;
        return std::invoke(idOf, *std::ranges::begin(list));
    };
    const std::optional<Id> first = idAtTop(after);
    if (!current)
        return first;
    if (idAtTop(before) == current)
        return first;
    if (std::ranges::find(after, *current, idOf) != std::ranges::end(after))
        return current;
    return first;
}

} // namespace cantomelle
