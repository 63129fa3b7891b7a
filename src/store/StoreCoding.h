#pragma once

#include "runtime/Json.h"
#include "runtime/JsonCoding.h"
#include "runtime/JsonWriter.h"
#include "store/MacStoreError.h"

#include <QByteArray>

namespace cantomelle {

// Parses `bytes` and decodes the value with `decode`; every failure is a MacStoreError.
template <class Decode> auto decodeStoreJson(const QByteArray& bytes, Decode&& decode)
{
    auto json = parseJson(bytes);
    if (!json)
        throw MacStoreError(LibraryCodingError { json.error().message });
    try {
        return decode(*json);
    } catch (const JsonDecodingError& e) {
        throw MacStoreError(LibraryCodingError { QString::fromUtf8(e.what()) });
    } catch (const Json::exception& e) {
        throw MacStoreError(LibraryCodingError { QString::fromUtf8(e.what()) });
    }
}

inline QByteArray encodeStoreJson(const Json& value)
{
    auto bytes = JsonWriter::write(value);
    if (!bytes)
        throw MacStoreError(LibraryCodingError { bytes.error().message });
    return std::move(bytes).value();
}

} // namespace cantomelle
