#pragma once

#include <QExplicitlySharedDataPointer>
#include <QSharedData>

#include <optional>

namespace cantomelle {

// An optional value that is seldom present, held as one pointer (null when absent) where a
// std::optional takes the whole value: a long history keeps one per record. The value is
// fixed once made, and copies share it. Reads as an optional.
template <class T> class SharedOptional {
public:
    SharedOptional() = default;
    SharedOptional(std::nullopt_t) { }
    SharedOptional(const T& value) : m_node(new Node(value)) { }
    SharedOptional(const std::optional<T>& value) : m_node(value ? new Node(*value) : nullptr) { }

    bool has_value() const { return bool(m_node); }
    explicit operator bool() const { return has_value(); }
    // Only when present, as for an optional.
    const T& operator*() const { return m_node->value; }
    const T* operator->() const { return &m_node->value; }
    // Throws std::bad_optional_access when absent.
    const T& value() const
    {
        if (!m_node)
            throw std::bad_optional_access();
        return m_node->value;
    }
    T value_or(const T& absent) const { return m_node ? m_node->value : absent; }
    void reset() { m_node.reset(); }
    std::optional<T> toOptional() const { return m_node ? std::optional<T>(m_node->value) : std::nullopt; }
    operator std::optional<T>() const { return toOptional(); }

    // As optionals compare: absent equals only absent.
    friend bool operator==(const SharedOptional& a, const SharedOptional& b)
    {
        return a.m_node == b.m_node || (a && b && *a == *b);
    }
    friend bool operator==(const SharedOptional& a, const std::optional<T>& b)
    {
        return a.has_value() == b.has_value() && (!a || *a == *b);
    }
    friend bool operator==(const SharedOptional& a, const T& b) { return a && *a == b; }
    friend bool operator==(const SharedOptional& a, std::nullopt_t) { return !a; }

private:
    struct Node : QSharedData {
        explicit Node(const T& v) : value(v) { }
        const T value;
    };
    QExplicitlySharedDataPointer<Node> m_node;
};

} // namespace cantomelle
