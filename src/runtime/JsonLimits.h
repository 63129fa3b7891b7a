#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <limits>
#include <optional>

namespace cantomelle {

// What a JSON text may hold, checked before anything is built from it. A parsed document costs
// more than its text, far more where the text is dense ("[{},{},…]" takes 16 bytes a value for
// 3 of text), so a reader of outside files sets these and refuses such a text at the cost of
// one pass over it.
struct JsonLimits {
    static constexpr std::size_t unlimited = std::numeric_limits<std::size_t>::max();

    // Arrays and objects open at once.
    int maxDepth = 1024;
    // Elements of any one array, members of any one object.
    std::size_t maxElements = unlimited;
    // What parsing may take beyond the text itself, as JsonDocument lays a document out: its
    // tape, its copy of the strings and the parser's index of the text.
    std::size_t maxParsedBytes = unlimited;

    bool operator==(const JsonLimits&) const = default;
};

// The limit `text` breaks, in words; nothing when it keeps within them. Reads the text as JSON
// would be read without checking that it is JSON: the parser does that.
std::optional<QString> brokenJsonLimit(QByteArrayView text, const JsonLimits& limits);

} // namespace cantomelle
