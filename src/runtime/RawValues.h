#pragma once

#include "runtime/JsonCoding.h"

#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace cantomelle {

// The names of an enumeration coded as strings, listed in the order of its cases.
// Names compare exactly: another letter case is another name.
template <class E, std::size_t N> class RawValues {
public:
    constexpr explicit RawValues(std::array<std::string_view, N> names) : m_names(names) { }

    std::string_view utf8Name(E value) const { return m_names[std::size_t(value)]; }
    QString name(E value) const
    {
        const std::string_view n = utf8Name(value);
        return QString::fromUtf8(n.data(), qsizetype(n.size()));
    }

    std::optional<E> value(std::string_view raw) const
    {
        for (std::size_t i = 0; i < N; ++i) {
            if (m_names[i] == raw)
                return E(i);
        }
        return std::nullopt;
    }
    std::optional<E> value(const QString& raw) const { return value(std::string_view(raw.toStdString())); }

    // Reads `key` as one of the names; any other string fails (JsonDecodingError).
    E read(const JsonObjectReader& reader, std::string_view key) const
    {
        if (auto v = value(reader.utf8String(key)))
            return *v;
        throw JsonDecodingError(JsonDecodingError::Kind::invalidValue, JsonObjectReader::keyName(key),
            QStringLiteral("not one of the known names"));
    }

    const std::array<std::string_view, N>& names() const { return m_names; }

private:
    std::array<std::string_view, N> m_names;
};

} // namespace cantomelle
