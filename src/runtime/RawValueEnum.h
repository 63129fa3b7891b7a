#pragma once

#include "runtime/JsonCoding.h"

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

namespace cantomelle {

// An enumeration whose cases are stored and sent as fixed strings: it specialises
// RawValueCases with `cases`, its cases and raw values in their defining order.
template <class E> struct RawValueCase {
    E value;
    std::string_view raw;
};

template <class E> struct RawValueCases;

template <class E>
concept RawValueEnum = requires { RawValueCases<E>::cases; };

bool rawValueMatches(QStringView raw, std::string_view name);
JsonDecodingError unknownRawValueInKey(std::string_view key);
JsonDecodingError unknownRawValueInJson(const JsonValue& json);

template <RawValueEnum E> std::string_view utf8RawValue(E value)
{
    for (const auto& c : RawValueCases<E>::cases) {
        if (c.value == value)
            return c.raw;
    }
    return {};
}

template <RawValueEnum E> QString rawValue(E value)
{
    const std::string_view raw = utf8RawValue(value);
    return QString::fromUtf8(raw.data(), qsizetype(raw.size()));
}

// Exact, case-sensitive match of one raw value; anything else gives no value.
template <RawValueEnum E> std::optional<E> fromRawValue(std::string_view raw)
{
    for (const auto& c : RawValueCases<E>::cases) {
        if (c.raw == raw)
            return c.value;
    }
    return std::nullopt;
}

template <RawValueEnum E> std::optional<E> fromRawValue(QStringView raw)
{
    for (const auto& c : RawValueCases<E>::cases) {
        if (rawValueMatches(raw, c.raw))
            return c.value;
    }
    return std::nullopt;
}

template <RawValueEnum E> auto allCases()
{
    constexpr auto& cases = RawValueCases<E>::cases;
    std::array<E, cases.size()> all {};
    for (std::size_t i = 0; i < cases.size(); ++i)
        all[i] = cases[i].value;
    return all;
}

template <RawValueEnum E> auto allRawValues()
{
    constexpr auto& cases = RawValueCases<E>::cases;
    std::array<std::string_view, cases.size()> all {};
    for (std::size_t i = 0; i < cases.size(); ++i)
        all[i] = cases[i].raw;
    return all;
}

template <RawValueEnum E> size_t qHash(E value, size_t seed = 0)
{
    return ::qHash(std::underlying_type_t<E>(value), seed);
}

// Encoded as the bare raw-value string.
template <RawValueEnum E> Json toJson(E value)
{
    return Json(std::string(utf8RawValue(value)));
}

// Throws JsonDecodingError for anything but one of the raw-value strings.
template <RawValueEnum E> E fromRawValueJson(const JsonValue& json)
{
    if (json.isString()) {
        if (auto value = fromRawValue<E>(json.utf8()))
            return *value;
    }
    throw unknownRawValueInJson(json);
}

// Reads `key` as one of the raw values; any other string fails (JsonDecodingError).
template <RawValueEnum E> E readRawValue(const JsonObjectReader& reader, std::string_view key)
{
    if (auto value = fromRawValue<E>(reader.utf8String(key)))
        return *value;
    throw unknownRawValueInKey(key);
}

} // namespace cantomelle
