#pragma once

#include <QExplicitlySharedDataPointer>
#include <QSharedData>
#include <QString>

#include <optional>

namespace cantomelle {

// An optional short text that repeats across many records (a state, a locale, a style), held
// as one pointer where a std::optional<QString> takes four: a long history keeps one pointer
// per field, and labels made by `shared` on one thread share one copy. Reads as an optional.
class StoredLabel {
public:
    StoredLabel() = default;
    StoredLabel(std::nullopt_t) { }
    StoredLabel(const QString& text) : m_node(new Node(text)) { }
    StoredLabel(const std::optional<QString>& text) : m_node(text ? new Node(*text) : nullptr) { }
    // The same label, sharing the copy this thread made of an equal one before.
    static StoredLabel shared(const std::optional<QString>& text);

    bool has_value() const { return bool(m_node); }
    explicit operator bool() const { return has_value(); }
    // Only when present, as for an optional.
    const QString& operator*() const { return m_node->text; }
    const QString* operator->() const { return &m_node->text; }
    // Throws std::bad_optional_access when absent.
    const QString& value() const;
    QString value_or(const QString& absent) const { return m_node ? m_node->text : absent; }
    void reset() { m_node.reset(); }
    operator std::optional<QString>() const { return m_node ? std::optional<QString>(m_node->text) : std::nullopt; }
    // Whether the two hold one copy, which says they are equal without reading it.
    bool sharesCopyWith(const StoredLabel& other) const { return m_node == other.m_node; }

    // As optionals compare: absent equals only absent, code units compare as QString's ==.
    friend bool operator==(const StoredLabel& a, const StoredLabel& b)
    {
        return a.m_node == b.m_node || (a && b && *a == *b);
    }
    friend bool operator==(const StoredLabel& a, const std::optional<QString>& b)
    {
        return a.has_value() == b.has_value() && (!a || *a == *b);
    }
    friend bool operator==(const StoredLabel& a, const QString& b) { return a && *a == b; }
    friend bool operator==(const StoredLabel& a, QLatin1String b) { return a && *a == b; }
    friend bool operator==(const StoredLabel& a, std::nullopt_t) { return !a; }

private:
    struct Node : QSharedData {
        explicit Node(QString t) : text(std::move(t)) { }
        const QString text;
    };
    QExplicitlySharedDataPointer<Node> m_node;
};

// Canonical equivalence, as textEquals compares optional QStrings.
bool textEquals(const StoredLabel& a, const StoredLabel& b);

} // namespace cantomelle
