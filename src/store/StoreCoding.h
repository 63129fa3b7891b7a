#pragma once

#include "runtime/Json.h"
#include "runtime/JsonCoding.h"
#include "runtime/JsonDocument.h"
#include "runtime/JsonWriter.h"
#include "store/LibraryStoreError.h"

#include <QByteArray>

namespace cantomelle {

// Parses `bytes`; a failure is a LibraryStoreError. Bytes passed by move are parsed in place.
inline JsonDocument parseStoreJson(QByteArray bytes)
{
    auto document = JsonDocument::parse(std::move(bytes));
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
