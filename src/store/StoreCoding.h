#pragma once

#include "runtime/Json.h"
#include "runtime/JsonCoding.h"
#include "runtime/JsonDocument.h"
#include "runtime/JsonWriter.h"
#include "store/LibraryStoreError.h"

#include <QByteArray>

namespace cantomelle {

// What a store file or an import file may hold. Its records lie a few levels deep, and parsed
// they take at most about four times their text even when every string is short; only a text
// made dense on purpose takes more, and it is refused before it is parsed. `maxElements`
// bounds each list and map, for files whose lists have caps.
inline JsonLimits storeJsonLimits(qsizetype bytes, std::size_t maxElements = JsonLimits::unlimited)
{
    constexpr int kDeepest = 64;
    constexpr std::size_t kParsedPerByte = 4;
    constexpr std::size_t kParsedOfAnyText = 4096;
    return { .maxDepth = kDeepest,
        .maxElements = maxElements,
        .maxParsedBytes = kParsedPerByte * std::size_t(bytes) + kParsedOfAnyText };
}

// Parses `bytes` within `storeJsonLimits`; a failure is a LibraryStoreError. Bytes passed by
// move are parsed in place.
inline JsonDocument parseStoreJson(QByteArray bytes, std::size_t maxElements = JsonLimits::unlimited)
{
    const JsonLimits limits = storeJsonLimits(bytes.size(), maxElements);
    auto document = JsonDocument::parse(std::move(bytes), limits);
    if (!document)
        throw LibraryStoreError(LibraryCodingError { document.error().message });
    return std::move(document).value();
}

// Decodes a parsed value with `decode`; a decoding failure is a LibraryStoreError.
template <class Decode> auto decodeStoreValue(const JsonValue& value, Decode&& decode)
{
    try {
        return decode(value);
    } catch (const JsonDecodingError& e) {
        throw LibraryStoreError(LibraryCodingError { QString::fromUtf8(e.what()) });
    }
}

// Parses `bytes` and decodes the value with `decode`; every failure is a LibraryStoreError.
// Bytes passed by move are parsed in place.
template <class Decode> auto decodeStoreJson(QByteArray bytes, Decode&& decode)
{
    const JsonDocument document = parseStoreJson(std::move(bytes));
    return decodeStoreValue(document.root(), decode);
}

inline QByteArray encodeStoreJson(const Json& value)
{
    auto bytes = JsonWriter::write(value);
    if (!bytes)
        throw LibraryStoreError(LibraryCodingError { bytes.error().message });
    return std::move(bytes).value();
}

} // namespace cantomelle
