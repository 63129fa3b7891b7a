#pragma once

#include <QtGlobal>

namespace cantomelle {

// Where a run of bytes lies in a file or a text.
struct ByteSpan {
    qint64 offset = 0;
    qint64 size = 0;

    qint64 end() const { return offset + size; }
    bool operator==(const ByteSpan&) const = default;
};

} // namespace cantomelle
