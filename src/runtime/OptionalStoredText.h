#pragma once

#include "runtime/StoredText.h"

#include <QVarLengthArray>

#include <optional>

namespace cantomelle {

// An optional StoredText in one pointer, shared between copies. A text that mostly repeats
// another (a dictation as recognised beside its cleaned-up text) can be held as the steps
// that rebuild it from that other text, at a few bytes instead of its own; it reads back
// byte for byte. Reads as an optional, though each read of a held-as-steps text rebuilds it.
class OptionalStoredText {
public:
    // What -> reads through: the text, held for the expression's length.
    class Arrow {
    public:
        const StoredText* operator->() const { return &m_text; }

    private:
        friend class OptionalStoredText;
        explicit Arrow(StoredText text) : m_text(std::move(text)) { }
        StoredText m_text;
    };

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
    OptionalStoredText(const OptionalStoredText& other);
    OptionalStoredText(OptionalStoredText&& other) noexcept : m_held(std::exchange(other.m_held, nullptr)) { }
    OptionalStoredText& operator=(const OptionalStoredText& other);
    OptionalStoredText& operator=(OptionalStoredText&& other) noexcept;
    ~OptionalStoredText();

    // `text`, held as its steps from `base` when they are much smaller; a text equal to the
    // base shares its bytes.
    static OptionalStoredText derivedFrom(const StoredText& base, const StoredText& text);
    // The same from bytes; ill-formed sequences become U+FFFD, as through StoredText::fromUtf8.
    static OptionalStoredText derivedFromUtf8(const StoredText& base, QByteArrayView utf8);
    static OptionalStoredText derivedFrom(const StoredText& base, const std::optional<QString>& text);

    bool has_value() const { return m_held != nullptr; }
    explicit operator bool() const { return has_value(); }
    // Only when present, as for an optional.
    StoredText operator*() const;
    Arrow operator->() const { return Arrow(**this); }
    // Throws std::bad_optional_access when absent.
    StoredText value() const;
    StoredText value_or(const StoredText& absent) const { return has_value() ? **this : absent; }
    void reset();
    std::optional<StoredText> toOptional() const { return has_value() ? std::optional(**this) : std::nullopt; }
    operator std::optional<StoredText>() const { return toOptional(); }
    bool isHeldAsSteps() const;
    using Scratch = StoredText::Scratch;
    // A present text's bytes without making a StoredText of them: rebuilt into `scratch`
    // when held as steps. Valid while both live.
    QByteArrayView utf8(Scratch& scratch) const;
    // The same when `baseBytes` are the bytes of `base`, read already: a text held as steps
    // from `base` is rebuilt from them without reading `base` again.
    QByteArrayView utf8(Scratch& scratch, const StoredText& base, QByteArrayView baseBytes) const;
    // Where the value lies, for a walk that fetches memory ahead of its reads.
    const void* storage() const { return m_held; }
    // Whether the two hold one value, which says they are equal without reading it.
    bool sharesValueWith(const OptionalStoredText& other) const { return m_held == other.m_held; }

    // As optionals compare: absent equals only absent, texts as StoredText's ==.
    friend bool operator==(const OptionalStoredText& a, const OptionalStoredText& b)
    {
        return a.has_value() == b.has_value() && (!a || a.sharesValueWith(b) || *a == *b);
    }
    friend bool operator==(const OptionalStoredText& a, const std::optional<StoredText>& b)
    {
        return a == OptionalStoredText(b);
    }
    friend bool operator==(const OptionalStoredText& a, const StoredText& b) { return a && *a == b; }
    friend bool operator==(const OptionalStoredText& a, const QString& b)
    {
        Scratch scratch;
        return a && StoredText::utf8Equals(a.utf8(scratch), b);
    }
    friend bool operator==(const OptionalStoredText& a, std::nullopt_t) { return !a; }

private:
    struct Held;
    explicit OptionalStoredText(Held* held) : m_held(held) { }

    Held* m_held = nullptr;
};

// Canonical equivalence; absent equals only absent.
bool textEquals(const OptionalStoredText& a, const OptionalStoredText& b);

} // namespace cantomelle
