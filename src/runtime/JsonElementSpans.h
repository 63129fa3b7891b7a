#pragma once

#include "runtime/ByteSpan.h"

#include <QByteArrayView>

#include <optional>
#include <string_view>
#include <vector>

namespace cantomelle {

// Where each element of one array lies in a JSON text: the array that is the value of the
// member `name` of the top-level object (its last occurrence, the one a reader keeps), after
// an optional byte-order mark. Exact for a text the parser accepts; safe on any bytes, since
// it runs before the parser has seen them. A text it cannot follow, or whose top-level names
// use escapes, answers nothing.
std::optional<std::vector<ByteSpan>> arrayElementSpans(QByteArrayView text, std::string_view name);

} // namespace cantomelle
