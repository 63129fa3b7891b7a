#pragma once

#include <array>
#include <cstring>
#include <optional>
#include <type_traits>

namespace cantomelle {

// An optional number laid out byte by byte (its presence flag right after the value, no
// alignment), so that several in a row take one flag byte each where a std::optional takes a
// whole word: a long history keeps a few per record. Reads as an optional, except that `*`
// gives the value rather than a reference to it.
template <class T>
    requires std::is_arithmetic_v<T>
class PackedOptional {
public:
    PackedOptional() = default;
    PackedOptional(std::nullopt_t) { }
    PackedOptional(T value) : m_present(true) { std::memcpy(m_bytes.data(), &value, sizeof(T)); }
    PackedOptional(const std::optional<T>& value) : PackedOptional(value ? PackedOptional(*value) : PackedOptional()) { }

    bool has_value() const { return m_present; }
    explicit operator bool() const { return m_present; }
    // Only when present, as for an optional.
    T operator*() const
    {
        T value;
        std::memcpy(&value, m_bytes.data(), sizeof(T));
        return value;
    }
    // Throws std::bad_optional_access when absent.
    T value() const { return toOptional().value(); }
    T value_or(T absent) const { return m_present ? **this : absent; }
    void reset() { *this = PackedOptional(); }
    std::optional<T> toOptional() const { return m_present ? std::optional<T>(**this) : std::nullopt; }
    operator std::optional<T>() const { return toOptional(); }

    // As optionals compare: absent equals only absent, values as numbers (NaN equals nothing).
    friend bool operator==(const PackedOptional& a, const PackedOptional& b)
    {
        return a.m_present == b.m_present && (!a.m_present || *a == *b);
    }
    friend bool operator==(const PackedOptional& a, const std::optional<T>& b) { return a == PackedOptional(b); }
    friend bool operator==(const PackedOptional& a, T b) { return a.m_present && *a == b; }
    friend bool operator==(const PackedOptional& a, std::nullopt_t) { return !a.m_present; }

private:
    std::array<unsigned char, sizeof(T)> m_bytes {};
    bool m_present = false;
};

} // namespace cantomelle
