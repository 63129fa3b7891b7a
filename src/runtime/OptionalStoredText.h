#pragma once

#include "runtime/StoredText.h"

#include <optional>

namespace cantomelle {

// An optional StoredText in the size of one: absent is the null byte array, and a present
// text is never null (an empty one holds an empty buffer), so a long history saves a word
// per record over a std::optional. Reads as an optional.
class OptionalStoredText {
public:
    OptionalStoredText() = default;
    OptionalStoredText(std::nullopt_t) { }
    OptionalStoredText(StoredText text);
    OptionalStoredText(const QString& text) : OptionalStoredText(StoredText(text)) { }
    OptionalStoredText(const std::optional<StoredText>& text)
        : OptionalStoredText(text ? OptionalStoredText(*text) : OptionalStoredText())
    {
    }
    OptionalStoredText(const std::optional<QString>& text)
        : OptionalStoredText(text ? OptionalStoredText(*text) : OptionalStoredText())
    {
    }

    bool has_value() const { return !m_text.utf8().isNull(); }
    explicit operator bool() const { return has_value(); }
    // Only when present, as for an optional.
    const StoredText& operator*() const { return m_text; }
    const StoredText* operator->() const { return &m_text; }
    // Throws std::bad_optional_access when absent.
    const StoredText& value() const;
    StoredText value_or(const StoredText& absent) const { return has_value() ? m_text : absent; }
    void reset() { m_text = StoredText(); }
    std::optional<StoredText> toOptional() const { return has_value() ? std::optional(m_text) : std::nullopt; }
    operator std::optional<StoredText>() const { return toOptional(); }

    // As optionals compare: absent equals only absent, texts as StoredText's ==.
    friend bool operator==(const OptionalStoredText& a, const OptionalStoredText& b)
    {
        return a.has_value() == b.has_value() && (!a || *a == *b);
    }
    friend bool operator==(const OptionalStoredText& a, const std::optional<StoredText>& b)
    {
        return a == OptionalStoredText(b);
    }
    friend bool operator==(const OptionalStoredText& a, const StoredText& b) { return a && *a == b; }
    friend bool operator==(const OptionalStoredText& a, const QString& b) { return a && *a == b; }
    friend bool operator==(const OptionalStoredText& a, std::nullopt_t) { return !a; }

private:
    StoredText m_text;
};

// Canonical equivalence; absent equals only absent.
bool textEquals(const OptionalStoredText& a, const OptionalStoredText& b);

} // namespace cantomelle
