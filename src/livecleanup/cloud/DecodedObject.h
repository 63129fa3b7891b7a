#pragma once

#include "runtime/JsonCoding.h"
#include "runtime/JsonDocument.h"

#include <QByteArray>

#include <optional>

namespace cantomelle {

// What `decode` reads from the one JSON object of `bytes`; none when the bytes hold no object
// or it does not decode.
template <class T, class Decode>
std::optional<T> decodedObject(const QByteArray& bytes, Decode decode)
{
    Result<JsonDocument, JsonParseError> document = JsonDocument::parse(bytes);
    if (!document || !document->root().isObject())
        return std::nullopt;
    try {
        return decode(JsonObjectReader(document->root()));
    } catch (const JsonDecodingError&) {
        return std::nullopt;
    }
}

} // namespace cantomelle
