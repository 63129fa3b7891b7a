#pragma once

#include "runtime/JsonCoding.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace cantomelle::sync {

// Enumerations with payloads are coded as an object with exactly one key naming a case;
// keys that name no case are not counted. Gives the index of the case and its object.
template <std::size_t N>
std::pair<std::size_t, const Json*> decodeCase(const Json& value, const std::array<std::string_view, N>& cases)
{
    if (!value.is_object())
        throw JsonDecodingError(JsonDecodingError::Kind::wrongType, QString(), QStringLiteral("expected an object"));
    std::size_t matches = 0;
    std::size_t found = 0;
    const Json* body = nullptr;
    for (std::size_t i = 0; i < N; ++i) {
        auto it = value.find(cases[i]);
        if (it == value.end())
            continue;
        ++matches;
        found = i;
        body = &*it;
    }
    if (matches != 1)
        throw JsonDecodingError(JsonDecodingError::Kind::invalidValue, QString(),
            QStringLiteral("Invalid number of keys found, expected one."));
    if (!body->is_object())
        throw JsonDecodingError(JsonDecodingError::Kind::wrongType, JsonObjectReader::keyName(cases[found]),
            QStringLiteral("expected an object"));
    return { found, body };
}

// Runs `decode` on the case's object, naming the case in any error it raises.
template <class Decode> auto decodeCaseBody(std::string_view name, const Json& body, Decode&& decode)
{
    try {
        return decode(JsonObjectReader(body));
    } catch (const JsonDecodingError& e) {
        throw e.nestedIn(JsonObjectReader::keyName(name));
    }
}

inline Json caseObject(std::string_view name, Json body)
{
    Json out = Json::object();
    out[std::string(name)] = std::move(body);
    return out;
}

} // namespace cantomelle::sync
