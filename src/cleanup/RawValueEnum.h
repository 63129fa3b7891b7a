#pragma once

#include "runtime/JsonCoding.h"

#include <QString>
#include <QStringView>

#include <QHashFunctions>

#include <array>
#include <optional>
#include <type_traits>

namespace cantomelle {

// An enumeration whose cases are stored and sent as fixed strings: it specialises
// RawValueCases with `cases`, its cases and raw values in their defining order.
template <class E>
struct RawValueCase {
    E value;
    const char16_t* raw;
};

template <class E>
struct RawValueCases;

template <class E>
concept RawValueEnum = requires { RawValueCases<E>::cases; };

template <RawValueEnum E>
QString rawValue(E value)
{
    for (const auto& c : RawValueCases<E>::cases) {
        if (c.value == value)
            return QString::fromUtf16(c.raw);
    }
    return {};
}

// Exact, case-sensitive match of one raw value; anything else gives no value.
template <RawValueEnum E>
std::optional<E> fromRawValue(QStringView raw)
{
    for (const auto& c : RawValueCases<E>::cases) {
        if (raw == QStringView(c.raw))
            return c.value;
    }
    return std::nullopt;
}

template <RawValueEnum E>
auto allCases()
{
    constexpr auto& cases = RawValueCases<E>::cases;
    std::array<E, cases.size()> all{};
    for (std::size_t i = 0; i < cases.size(); ++i)
        all[i] = cases[i].value;
    return all;
}

template <RawValueEnum E>
size_t qHash(E value, size_t seed = 0)
{
    return ::qHash(std::underlying_type_t<E>(value), seed);
}

// Encoded as the bare raw-value string.
template <RawValueEnum E>
Json toJson(E value)
{
    return toJson(rawValue(value));
}

// Throws JsonDecodingError for anything but one of the raw-value strings.
template <RawValueEnum E>
E fromRawValueJson(const JsonValue& json)
{
    if (!json.isString())
        throw JsonDecodingError(JsonDecodingError::Kind::wrongType, QString(), QStringLiteral("expected a string"));
    const QString raw = json.string();
    if (auto value = fromRawValue<E>(raw))
        return *value;
    throw JsonDecodingError(JsonDecodingError::Kind::invalidValue, QString(), QStringLiteral("unknown case \"%1\"").arg(raw));
}

} // namespace cantomelle
