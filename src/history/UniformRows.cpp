/*
 * Maps pixel positions to row numbers by arithmetic on one shared pitch, without walking the rows.
 */
#include "history/UniformRows.h"

#include <algorithm>

namespace cantomelle {

namespace {

// The row whose reach holds `y`, before clamping to the list.
int rowReaching(int y, int spacing, int pitch)
{
    const int offset = y - spacing;
    // Rounds down for negative offsets too, where C++ division would round toward zero: with
    // spacing 4 and pitch 48, y = 3 gives row -1 and y = 52 gives row 1.
    return offset >= 0 ? offset / pitch : -((-offset + pitch - 1) / pitch);
}

} // namespace

std::optional<std::pair<int, int>> UniformRows::within(int from, int to) const
{
    if (count <= 0 || pitch() <= 0 || to < spacing || to < from)
        return std::nullopt;
    const int first = std::max(rowReaching(from, spacing, pitch()), 0);
    const int last = std::min(rowReaching(to, spacing, pitch()), count - 1);
    if (first > last)
        return std::nullopt;
    return std::pair(first, last);
}

std::optional<int> UniformRows::at(int y) const
{
    if (const auto rows = within(y, y))
        return rows->first;
    return std::nullopt;
}

int UniformRows::perPage(int viewportHeight) const
{
    // In a viewport 400 high, rows of height 40 and pitch 48 give (400 - 40) / 48, so 7 rows.
    return pitch() > 0 ? std::max((viewportHeight - height) / pitch(), 0) : 0;
}

} // namespace cantomelle
