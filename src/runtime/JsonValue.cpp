/*
 * Gives read-only access to values parsed by simdjson while keeping its types out of the header. A
 * view stores the parser's element as raw bytes; an accessor unpacks it, asks simdjson for the
 * wanted type and turns an error into a thrown std::logic_error. A view built from an in-memory
 * tree writes the tree to text, parses that and holds the document through a shared owner, which
 * is handed on to the members, elements and iterators taken from it. MemberIndex settles repeated
 * names once, so that many lookups need not rescan the object.
 */
#include "runtime/JsonValue.h"

#include "runtime/JsonCoding.h"
#include "runtime/JsonDocument.h"
#include "runtime/JsonWriter.h"

#include <simdjson.h>

#include <cstring>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>

namespace cantomelle {

namespace {

namespace dom = simdjson::dom;

// Copies with memcpy instead of casting, as no T lives in the byte array. The assertions stop the
// build if a simdjson type outgrows the storage or is no longer trivially copyable.
template <class T, class Storage> T unpack(const Storage& storage)
{
    static_assert(sizeof(T) <= sizeof(storage.bytes) && alignof(T) <= alignof(Storage));
    static_assert(std::is_trivially_copyable_v<T>);
    T value;
    std::memcpy(static_cast<void*>(&value), storage.bytes, sizeof(T));
    return value;
}

template <class Storage, class T> Storage pack(const T& value)
{
    static_assert(sizeof(T) <= sizeof(Storage::bytes) && alignof(T) <= alignof(Storage));
    static_assert(std::is_trivially_copyable_v<T>);
    Storage storage {};
    std::memcpy(storage.bytes, static_cast<const void*>(&value), sizeof(T));
    return storage;
}

// A value of the wrong type counts as the caller's mistake: asking a string for its boolean throws
// std::logic_error, not JsonDecodingError.
template <class T> T checked(simdjson::simdjson_result<T> result)
{
    if (result.error())
        throw std::logic_error(simdjson::error_message(result.error()));
    return result.value_unsafe();
}

// A failed write and a failed parse both surface as invalidValue, with the message of the step
// that failed.
std::shared_ptr<const JsonDocument> documentOf(const Json& tree)
{
    auto bytes = JsonWriter::write(tree);
    if (!bytes)
        throw JsonDecodingError(JsonDecodingError::Kind::invalidValue, QString(), bytes.error().message);
    auto document = JsonDocument::parse(std::move(bytes).value());
    if (!document)
        throw JsonDecodingError(JsonDecodingError::Kind::invalidValue, QString(), document.error().message);
    return std::make_shared<const JsonDocument>(std::move(document.value()));
}

JsonValue::Type typeOf(const dom::element& element)
{
    switch (element.type()) {
    case dom::element_type::ARRAY:
        return JsonValue::Type::array;
    case dom::element_type::OBJECT:
        return JsonValue::Type::object;
    // simdjson reports UINT64 only for integers too large for the signed type, so 5 is an integer
    // and 9223372036854775808 an unsignedInteger.
    case dom::element_type::INT64:
        return JsonValue::Type::integer;
    case dom::element_type::UINT64:
        return JsonValue::Type::unsignedInteger;
    case dom::element_type::DOUBLE:
        return JsonValue::Type::real;
    case dom::element_type::STRING:
        return JsonValue::Type::string;
    case dom::element_type::BOOL:
        return JsonValue::Type::boolean;
    case dom::element_type::NULL_VALUE:
        return JsonValue::Type::null;
    }
    return JsonValue::Type::null;
}

// Up to this many members a repeated name is found by a plain search.
constexpr std::size_t kMembersSearchedInPlace = 16;

} // namespace

JsonValue::JsonValue(const dom::element& element, std::shared_ptr<const JsonDocument> owner)
    : m_element(pack<Element>(element)), m_type(typeOf(element)), m_owner(std::move(owner))
{
}

JsonValue::JsonValue(const Json& tree)
{
    auto document = documentOf(tree);
    const JsonValue root = document->root();
    m_element = root.m_element;
    m_type = root.m_type;
    // The element refers to memory inside the document, so the view has to own it once this
    // constructor returns.
    m_owner = std::move(document);
}

bool JsonValue::boolean() const
{
    return checked(unpack<dom::element>(m_element).get_bool());
}

// The result points into the parsed document and must not outlive it.
std::string_view JsonValue::utf8() const
{
    return checked(unpack<dom::element>(m_element).get_string());
}

QString JsonValue::string() const
{
    const std::string_view text = utf8();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Also reads an unsigned element that fits; one above the signed range throws. In the same way
// unsignedInteger() throws for a negative number.
qint64 JsonValue::integer() const
{
    return checked(unpack<dom::element>(m_element).get_int64());
}

quint64 JsonValue::unsignedInteger() const
{
    return checked(unpack<dom::element>(m_element).get_uint64());
}

// Integers beyond 2^53 may be rounded: 9007199254740993 gives 9007199254740992. A value that is
// not a number reaches the default case and throws.
double JsonValue::number() const
{
    const dom::element element = unpack<dom::element>(m_element);
    switch (element.type()) {
    case dom::element_type::INT64:
        return double(checked(element.get_int64()));
    case dom::element_type::UINT64:
        return double(checked(element.get_uint64()));
    default:
        return checked(element.get_double());
    }
}

std::optional<JsonValue> JsonValue::member(std::string_view name) const
{
    std::optional<JsonValue> found;
    // Runs to the end even after a match, because a later duplicate must win: {"a":1,"a":2} gives
    // 2.
    for (const dom::key_value_pair field : checked(unpack<dom::element>(m_element).get_object())) {
        if (field.key == name)
            found = JsonValue(field.value, m_owner);
    }
    return found;
}

std::vector<JsonMember> JsonValue::members() const
{
    const MemberIndex index(*this);
    std::vector<JsonMember> out;
    out.reserve(std::size_t(index.m_entries.size()));
    for (const MemberIndex::Entry& entry : index.m_entries)
        out.push_back({ entry.name, JsonValue(unpack<dom::element>(entry.element), m_owner) });
    return out;
}

JsonValue::MemberIndex::MemberIndex(const JsonValue& object) : m_owner(object.m_owner)
{
    const dom::object fields = checked(unpack<dom::element>(object.m_element).get_object());
    m_entries.reserve(qsizetype(fields.size()));
    std::unordered_map<std::string_view, qsizetype> places;
    // A plain scan per field is quadratic, so larger objects use a hash map from name to place.
    const bool hashed = fields.size() > kMembersSearchedInPlace;
    for (const dom::key_value_pair field : fields) {
        qsizetype place = m_entries.size();
        if (hashed) {
            // try_emplace keeps the place of a known name; a new name gets the current entry
            // count, which is the slot the append below fills.
            place = places.try_emplace(field.key, m_entries.size()).first->second;
        } else {
            for (qsizetype i = 0; i < m_entries.size(); ++i) {
                if (m_entries[i].name == field.key) {
                    place = i;
                    break;
                }
            }
        }
        const Element element = pack<Element>(field.value);
        // For {"a":1,"b":2,"a":3} the third field finds place 0 and overwrites its element,
        // leaving a = 3, b = 2.
        if (place == m_entries.size())
            m_entries.append({ field.key, element });
        else
            m_entries[place].element = element;
    }
}

std::optional<JsonValue> JsonValue::MemberIndex::find(std::string_view name) const
{
    const qsizetype count = m_entries.size();
    // Goes round the entries once from m_next: with four entries and m_next at 3 the order is 3,
    // 0, 1, 2.
    for (qsizetype step = 0; step < count; ++step) {
        qsizetype i = m_next + step;
        // m_next equals count after the last entry was found, so even the first step may have to
        // wrap.
        if (i >= count)
            i -= count;
        if (m_entries[i].name == name) {
            // Written from a const method without a lock, so an index serves one thread at a time.
            // A miss leaves it unchanged.
            m_next = i + 1;
            return JsonValue(unpack<dom::element>(m_entries[i].element), m_owner);
        }
    }
    return std::nullopt;
}

// simdjson caps this count at 0xFFFFFF; iteration is not limited by it.
std::size_t JsonValue::size() const
{
    return checked(unpack<dom::element>(m_element).get_array()).size();
}

JsonValue::ArrayIterator JsonValue::begin() const
{
    return ArrayIterator(pack<Element>(checked(unpack<dom::element>(m_element).get_array()).begin()), m_owner);
}

JsonValue::ArrayIterator JsonValue::end() const
{
    return ArrayIterator(pack<Element>(checked(unpack<dom::element>(m_element).get_array()).end()), m_owner);
}

// Here the Element bytes hold a dom::array::iterator, not a dom::element, and must be unpacked as
// such.
JsonValue::ArrayIterator::ArrayIterator(const Element& position, std::shared_ptr<const JsonDocument> owner)
    : m_position(position), m_owner(std::move(owner))
{
}

JsonValue JsonValue::ArrayIterator::operator*() const
{
    return JsonValue(*unpack<dom::array::iterator>(m_position), m_owner);
}

JsonValue::ArrayIterator& JsonValue::ArrayIterator::operator++()
{
    auto position = unpack<dom::array::iterator>(m_position);
    ++position;
    m_position = pack<Element>(position);
    return *this;
}

// Compares positions only, so both iterators must come from the same array.
bool JsonValue::ArrayIterator::operator==(const ArrayIterator& other) const
{
    return unpack<dom::array::iterator>(m_position) == unpack<dom::array::iterator>(other.m_position);
}

} // namespace cantomelle
