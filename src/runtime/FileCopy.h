#pragma once

#include <functional>

namespace cantomelle {

// Copies the rest of `from` to `to` in pieces of a megabyte, asking `goOn` after each piece;
// false on an error, or as soon as `goOn` answers false.
bool copyRemainingBytes(int from, int to, const std::function<bool()>& goOn);

} // namespace cantomelle
