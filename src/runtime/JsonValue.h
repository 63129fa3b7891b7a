#pragma once

#include "runtime/Json.h"

#include <QString>
#include <QVarLengthArray>

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace simdjson::dom {
class element;
}

namespace cantomelle {

class JsonDocument;
struct JsonMember;

// A read-only view of one value of a parsed JSON document (see JsonDocument). A view stays
// valid as long as its document lives; a view made from an in-memory tree keeps its own copy.
class JsonValue {
public:
    enum class Type { null, boolean, string, integer, unsignedInteger, real, array, object };

    // The tree is written out and read back, so an in-memory value meets exactly the checks
    // that a file meets. Meant for small values and tests: decode files through JsonDocument.
    // Throws JsonDecodingError when the tree holds a number that is not finite.
    explicit JsonValue(const Json& tree);

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::null; }
    bool isBoolean() const { return m_type == Type::boolean; }
    bool isString() const { return m_type == Type::string; }
    bool isNumber() const { return m_type == Type::integer || m_type == Type::unsignedInteger || m_type == Type::real; }
    bool isArray() const { return m_type == Type::array; }
    bool isObject() const { return m_type == Type::object; }

    // Each reads a value of its own type only.
    bool boolean() const;
    std::string_view utf8() const;
    QString string() const;
    qint64 integer() const;
    quint64 unsignedInteger() const;
    // Any number, as a double.
    double number() const;

    // An object's member; when a name occurs more than once the last one counts.
    std::optional<JsonValue> member(std::string_view name) const;
    // An object's members in document order, each name once: a repeated name keeps its first
    // place and its last value.
    std::vector<JsonMember> members() const;

    class MemberIndex;

    class ArrayIterator;
    // An array's elements.
    std::size_t size() const;
    ArrayIterator begin() const;
    ArrayIterator end() const;

private:
    friend class JsonDocument;
    // Room for the parser's own element, kept out of this header.
    struct Element {
        alignas(8) unsigned char bytes[16];
    };
    JsonValue(const simdjson::dom::element& element, std::shared_ptr<const JsonDocument> owner);

    Element m_element;
    Type m_type;
    // Set only for a view made from an in-memory tree.
    std::shared_ptr<const JsonDocument> m_owner;
};

struct JsonMember {
    std::string_view name;
    JsonValue value;
};

// An object's members as members() gives them, for many lookups by name. A lookup starts
// after the member last found, since decoders mostly ask for keys in the order written.
class JsonValue::MemberIndex {
public:
    explicit MemberIndex(const JsonValue& object);

    std::optional<JsonValue> find(std::string_view name) const;

private:
    friend class JsonValue;
    struct Entry {
        std::string_view name;
        Element element;
    };

    QVarLengthArray<Entry, 16> m_entries;
    std::shared_ptr<const JsonDocument> m_owner;
    mutable qsizetype m_next = 0;
};

class JsonValue::ArrayIterator {
public:
    JsonValue operator*() const;
    ArrayIterator& operator++();
    bool operator==(const ArrayIterator& other) const;

private:
    friend class JsonValue;
    ArrayIterator(const Element& position, std::shared_ptr<const JsonDocument> owner);

    Element m_position;
    std::shared_ptr<const JsonDocument> m_owner;
};

} // namespace cantomelle
