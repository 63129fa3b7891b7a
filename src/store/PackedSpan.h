#pragma once

#include "runtime/ByteSpan.h"

#include <QtGlobal>

#include <optional>

namespace cantomelle {

// Where a record's bytes lie, in one word: a 40-bit offset and a 24-bit size, enough for any
// record shorter than 16 MiB that ends within the first TiB of its file. A span beyond them
// is kept as unknown, never cut, so that its record is encoded again rather than copied.
class PackedSpan {
public:
    constexpr explicit PackedSpan(ByteSpan span)
        : m_bits(fits(span) ? quint64(span.offset) << kSizeBits | quint64(span.size) : kUnknown)
    {
    }

    constexpr std::optional<ByteSpan> unpacked() const
    {
        if (m_bits == kUnknown)
            return std::nullopt;
        return ByteSpan { qint64(m_bits >> kSizeBits), qint64(m_bits & (kSizes - 1)) };
    }

private:
    static constexpr int kSizeBits = 24;
    static constexpr qint64 kSizes = qint64(1) << kSizeBits;
    static constexpr qint64 kFileEnd = qint64(1) << (64 - kSizeBits);
    // Would end past the first TiB, so no span that fits packs to it.
    static constexpr quint64 kUnknown = ~quint64(0);

    static constexpr bool fits(ByteSpan span)
    {
        return span.offset >= 0 && span.offset < kFileEnd && span.size >= 0 && span.size < kSizes
            && span.offset <= kFileEnd - span.size;
    }

    quint64 m_bits;
};

} // namespace cantomelle
