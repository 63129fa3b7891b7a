#pragma once

#include "runtime/JsonCoding.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace cantomelle::sync {

// Enumerations with payloads are coded as an object with exactly one key naming a case;
// keys that name no case are not counted. Gives the index of the case and its object.
template <std::size_t N>
std::pair<std::size_t, JsonValue> decodeCase(const JsonValue& value, const std::array<std::string_view, N>& cases)
{
    if (!value.isObject())
        throw JsonDecodingError(JsonDecodingError::Kind::wrongType, QString(), QStringLiteral("expected an object"));
    std::size_t matches = 0;
    std::size_t found = 0;
    std::optional<JsonValue> body;
    for (std::size_t i = 0; i < N; ++i) {
        std::optional<JsonValue> member = value.member(cases[i]);
        if (!member)
            continue;
        ++matches;
        found = i;
        body = std::move(member);
    }
    if (matches != 1)
        throw JsonDecodingError(JsonDecodingError::Kind::invalidValue, QString(),
            QStringLiteral("Invalid number of keys found, expected one."));
    if (!body->isObject())
        throw JsonDecodingError(JsonDecodingError::Kind::wrongType, JsonObjectReader::keyName(cases[found]),
            QStringLiteral("expected an object"));
    return { found, *body };
}

// Runs `decode` on the case's object, naming the case in any error it raises.
template <class Decode> auto decodeCaseBody(std::string_view name, const JsonValue& body, Decode&& decode)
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
