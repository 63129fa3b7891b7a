#pragma once

#include "runtime/Json.h"
#include "runtime/JsonCoding.h"
#include "runtime/JsonDocument.h"
#include "runtime/JsonWriter.h"
#include "store/LibraryStoreError.h"

#include <QByteArray>

namespace cantomelle {

// Parses `bytes` and decodes the value with `decode`; every failure is a LibraryStoreError.
// Bytes passed by move are parsed in place.
template <class Decode> auto decodeStoreJson(QByteArray bytes, Decode&& decode)
{
    const auto document = JsonDocument::parse(std::move(bytes));
    if (!document)
        throw LibraryStoreError(LibraryCodingError { document.error().message });
    try {
        return decode(document->root());
    } catch (const JsonDecodingError& e) {
        throw LibraryStoreError(LibraryCodingError { QString::fromUtf8(e.what()) });
    }
}

inline QByteArray encodeStoreJson(const Json& value)
{
    auto bytes = JsonWriter::write(value);
    if (!bytes)
        throw LibraryStoreError(LibraryCodingError { bytes.error().message });
    return std::move(bytes).value();
}

} // namespace cantomelle
