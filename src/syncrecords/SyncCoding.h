#pragma once

#include "runtime/JsonCoding.h"
#include "runtime/RawValueEnum.h"

#include <QUuid>

#include <cstring>
#include <map>
#include <set>
#include <tuple>

namespace cantomelle::sync {

// The order of the identifiers' 16 bytes, unsigned, which is also the order of their
// upper-case text. QUuid's own operator< compares the variant first.
struct UuidOrder {
    bool operator()(const QUuid& a, const QUuid& b) const
    {
        if (std::tie(a.data1, a.data2, a.data3) != std::tie(b.data1, b.data2, b.data3))
            return std::tie(a.data1, a.data2, a.data3) < std::tie(b.data1, b.data2, b.data3);
        return std::memcmp(a.data4, b.data4, sizeof a.data4) < 0;
    }
};

template <class T> using UuidMap = std::map<QUuid, T, UuidOrder>;
using UuidSet = std::set<QUuid, UuidOrder>;

// A revision or counter: a JSON integer that fits 64 bits. A number the parser read as a
// double (1.0, or one beyond 64 bits) is refused.
qint64 strictInteger(const JsonValue& value);
qint64 readRevision(const JsonObjectReader& reader, std::string_view key);
std::optional<qint64> readOptionalRevision(const JsonObjectReader& reader, std::string_view key);

QUuid uuidFromJson(const JsonValue& value);

// Maps keyed by an identifier or a scope are written as one array alternating key and value.
template <class Key, class T, class Compare, class EncodeKey, class EncodeValue>
Json alternatingArray(const std::map<Key, T, Compare>& map, EncodeKey&& encodeKey, EncodeValue&& encodeValue)
{
    Json out = Json::array();
    for (const auto& [key, value] : map) {
        out.push_back(encodeKey(key));
        out.push_back(encodeValue(value));
    }
    return out;
}

template <class Map, class DecodeKey, class DecodeValue>
Map decodeAlternating(const JsonValue& array, DecodeKey&& decodeKey, DecodeValue&& decodeValue)
{
    if (!array.isArray())
        throw JsonDecodingError(JsonDecodingError::Kind::wrongType, QString(), QStringLiteral("expected an array"));
    if (array.size() % 2 != 0)
        throw JsonDecodingError(
            JsonDecodingError::Kind::invalidValue, QString(), QStringLiteral("expected keys and values in pairs"));
    Map out;
    std::size_t index = 0;
    std::optional<typename Map::key_type> key;
    for (const JsonValue element : array) {
        try {
            if (!key) {
                key = decodeKey(element);
            } else {
                out.insert_or_assign(*key, decodeValue(element));
                key.reset();
            }
        } catch (const JsonDecodingError& e) {
            throw e.nestedIn(QLatin1Char('[') + QString::number(index) + QLatin1Char(']'));
        }
        ++index;
    }
    return out;
}

template <class T, class Encode> Json uuidMapToJson(const UuidMap<T>& map, Encode&& encode)
{
    return alternatingArray(
        map, [](const QUuid& id) { return toJson(id); }, encode);
}

template <class T, class Decode> UuidMap<T> uuidMapFromJson(const JsonValue& array, Decode&& decode)
{
    return decodeAlternating<UuidMap<T>>(array, uuidFromJson, decode);
}

template <RawValueEnum E, class T, class Encode> Json enumMapToJson(const std::map<E, T>& map, Encode&& encode)
{
    return alternatingArray(
        map, [](E key) { return toJson(key); }, encode);
}

template <RawValueEnum E, class T, class Decode> std::map<E, T> enumMapFromJson(const JsonValue& array, Decode&& decode)
{
    return decodeAlternating<std::map<E, T>>(array, fromRawValueJson<E>, decode);
}

Json uuidSetToJson(const UuidSet& set);
UuidSet uuidSetFromJson(const JsonValue& array);

} // namespace cantomelle::sync
