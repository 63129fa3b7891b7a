#pragma once

#include <optional>
#include <utility>

namespace cantomelle {

// Where the rows of a list stand when every row has one height: `spacing` around each row, so
// twice that between two rows. A row reaches down to where the next begins, so that a point in
// the gap under a row belongs to that row. Positions are in the list's contents, from its top.
struct UniformRows {
    int count = 0;
    int height = 0;
    int spacing = 0;

    int pitch() const { return height + 2 * spacing; }
    int top(int row) const { return spacing + row * pitch(); }
    int contentHeight() const { return count * pitch(); }
    // The first and last rows that reach into the lines `from` to `to`, none when no row does.
    std::optional<std::pair<int, int>> within(int from, int to) const;
    // The row that reaches the line `y`.
    std::optional<int> at(int y) const;
    // How many rows a page key moves in a viewport `viewportHeight` high.
    int perPage(int viewportHeight) const;
};

} // namespace cantomelle
