#pragma once

#include "runtime/ByteSpan.h"

#include <functional>

namespace cantomelle {

// Copies the rest of `from` to `to` in pieces of a megabyte, asking `goOn` after each piece;
// false on an error, or as soon as `goOn` answers false.
bool copyRemainingBytes(int from, int to, const std::function<bool()>& goOn);

// Appends the bytes of `span` in `from` to `to` at its position, within the kernel where the
// file systems allow it, else by reading and writing. False, with errno set, on an error or
// when `from` ends before the span does.
bool copyFileSpan(int from, ByteSpan span, int to);
// The same by reading and writing only.
bool copyFileSpanByReading(int from, ByteSpan span, int to);

} // namespace cantomelle
