/*
 * Reads members of a parsed JSON object as checked Qt and C++ values, and reports each mismatch as
 * a JsonDecodingError that carries the key path. A reader looks a key up through optional(), which
 * treats null as absent; required() adds the missing-key error, and a converter such as integerOf
 * checks the type before it reads the value. Optional reads run the same converters through
 * readOptional. A converter knows just its own key, and enclosing decoders prefix theirs through
 * nestedIn as the exception travels outward.
 */
#include "runtime/JsonCoding.h"

#include <array>
#include <cmath>
#include <limits>

namespace cantomelle {

namespace {

QString describe(JsonDecodingError::Kind kind, const QString& key, const QString& detail)
{
    switch (kind) {
    case JsonDecodingError::Kind::missingKey: return QStringLiteral("Missing value for key \"%1\".").arg(key);
    case JsonDecodingError::Kind::wrongType: return QStringLiteral("Wrong type for key \"%1\": %2.").arg(key, detail);
    case JsonDecodingError::Kind::invalidValue: return QStringLiteral("Invalid value for key \"%1\": %2.").arg(key, detail);
    }
    return {};
}

char32_t codeOf(QChar c)
{
    return c.unicode();
}

char32_t codeOf(char c)
{
    return uchar(c);
}

// Looks the character up in a table built at compile time, where -1 marks what is no hex digit:
// 'f' and 'F' give 15, 'g' gives -1. The table covers ASCII alone, so the size test has to come
// before the lookup.
int hexDigit(char32_t c)
{
    static constexpr auto digits = [] {
        std::array<signed char, 128> table {};
        table.fill(-1);
        for (int i = 0; i < 10; ++i)
            table[std::size_t('0' + i)] = static_cast<signed char>(i);
        for (int i = 0; i < 6; ++i) {
            table[std::size_t('a' + i)] = static_cast<signed char>(10 + i);
            table[std::size_t('A' + i)] = static_cast<signed char>(10 + i);
        }
        return table;
    }();
    return c < digits.size() ? digits[c] : -1;
}

// The 36-character hyphenated form in either case, and nothing else.
template <class Text> std::optional<QUuid> uuidFromText(const Text& text)
{
    if (text.size() != 36)
        return std::nullopt;
    std::array<uchar, 16> bytes {};
    std::size_t byte = 0;
    for (int i = 0; i < 36; ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (codeOf(text[i]) != U'-')
                return std::nullopt;
            continue;
        }
        // The groups of 8, 4, 4, 4 and 12 digits are all even, so a pair never straddles a hyphen
        // and the extra step of i stays within 35.
        const int high = hexDigit(codeOf(text[i]));
        const int low = hexDigit(codeOf(text[++i]));
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[byte++] = uchar(high << 4 | low);
    }
    // The first byte is the high one: for a text starting with 12345678, word(0) is 0x1234 and
    // word(2) is 0x5678, which join to 0x12345678.
    const auto word = [&bytes](std::size_t at) { return ushort(bytes[at] << 8 | bytes[at + 1]); };
    // The cast to uint precedes the shift because a ushort promotes to int, which cannot hold a
    // word of 0x8000 or more moved up 16 bits.
    return QUuid(uint(word(0)) << 16 | word(2), word(4), word(6), bytes[8], bytes[9], bytes[10], bytes[11],
        bytes[12], bytes[13], bytes[14], bytes[15]);
}

[[noreturn]] void wrongType(std::string_view key, const char* expected)
{
    throw JsonDecodingError(JsonDecodingError::Kind::wrongType, JsonObjectReader::keyName(key),
                            QStringLiteral("expected %1").arg(QLatin1String(expected)));
}

[[noreturn]] void invalidValue(std::string_view key, const QString& detail)
{
    throw JsonDecodingError(JsonDecodingError::Kind::invalidValue, JsonObjectReader::keyName(key), detail);
}

std::string_view utf8Of(const JsonValue& v, std::string_view key)
{
    if (!v.isString())
        wrongType(key, "a string");
    return v.utf8();
}

// Copies the text, so unlike the view from utf8Of the result does not depend on the document.
QString stringOf(const JsonValue& v, std::string_view key)
{
    const std::string_view text = utf8Of(v, key);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

double numberOf(const JsonValue& v, std::string_view key)
{
    if (!v.isNumber())
        wrongType(key, "a number");
    return v.number();
}

qint64 integerOf(const JsonValue& v, std::string_view key)
{
    switch (v.type()) {
    case JsonValue::Type::integer: return v.integer();
    case JsonValue::Type::unsignedInteger:
        // 9223372036854775807 is the largest value let through; one more still fits quint64 but
        // would turn negative in the cast.
        if (v.unsignedInteger() > quint64(std::numeric_limits<qint64>::max()))
            invalidValue(key, QStringLiteral("out of range"));
        return qint64(v.unsignedInteger());
    // 1.0 is a JSON number but no JSON integer, and none of our writers puts one for a count.
    case JsonValue::Type::real: invalidValue(key, QStringLiteral("not an integer"));
    default: wrongType(key, "an integer");
    }
}

bool booleanOf(const JsonValue& v, std::string_view key)
{
    if (!v.isBoolean())
        wrongType(key, "a Boolean");
    return v.boolean();
}

QUuid uuidOf(const JsonValue& v, std::string_view key)
{
    // A value that is no string throws wrongType from utf8Of; a string in another form, such as
    // one with braces, ends in invalidValue.
    if (auto id = uuidFromText(utf8Of(v, key)))
        return *id;
    invalidValue(key, QStringLiteral("not a UUID"));
}

JsonValue objectOf(const JsonValue& v, std::string_view key)
{
    if (!v.isObject())
        wrongType(key, "an object");
    return v;
}

JsonValue arrayOf(const JsonValue& v, std::string_view key)
{
    if (!v.isArray())
        wrongType(key, "an array");
    return v;
}

// An absent value never reaches read, but a present one must pass it: an optional key with the
// wrong type throws rather than reading as absent.
template <class Read> auto readOptional(const std::optional<JsonValue>& v, std::string_view key, Read&& read)
    -> std::optional<decltype(read(*v, key))>
{
    if (!v)
        return std::nullopt;
    return read(*v, key);
}

} // namespace

// The base class is initialized before the members, so describe() reads key before it is moved
// into m_key.
JsonDecodingError::JsonDecodingError(Kind kind, QString key, const QString& detail)
    : std::runtime_error(describe(kind, key, detail).toStdString()), m_kind(kind), m_key(std::move(key)),
      m_detail(detail)
{
}

JsonDecodingError JsonDecodingError::nestedIn(const QString& outer) const
{
    // An index joins without a dot: under items, the key [2].id becomes items[2].id and name
    // becomes items.name. An empty key, from a value that failed as a whole, leaves just the outer
    // path.
    const bool indexed = m_key.startsWith(QLatin1Char('['));
    const QString path = m_key.isEmpty() ? outer : outer + (indexed ? QString() : QStringLiteral(".")) + m_key;
    return JsonDecodingError(m_kind, path, m_detail);
}

QString uuidString(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> parseUuid(const QString& text)
{
    return uuidFromText(text);
}

// The index is built from m_object, which must therefore stay declared before m_members. The empty
// key means that a value that is no object fails without a path of its own and takes that of the
// enclosing decode.
JsonObjectReader::JsonObjectReader(JsonValue value) : m_object(std::move(value)), m_members(objectOf(m_object, {}))
{
}

bool JsonObjectReader::has(std::string_view key) const
{
    return optional(key).has_value();
}

std::optional<JsonValue> JsonObjectReader::optional(std::string_view key) const
{
    std::optional<JsonValue> v = m_members.find(key);
    if (v && v->isNull())
        return std::nullopt;
    return v;
}

JsonValue JsonObjectReader::required(std::string_view key) const
{
    if (std::optional<JsonValue> v = optional(key))
        return *std::move(v);
    throw JsonDecodingError(JsonDecodingError::Kind::missingKey, keyName(key), QString());
}

QString JsonObjectReader::string(std::string_view key) const
{
    return stringOf(required(key), key);
}

std::optional<QString> JsonObjectReader::optionalString(std::string_view key) const
{
    return readOptional(optional(key), key, stringOf);
}

std::string_view JsonObjectReader::utf8String(std::string_view key) const
{
    return utf8Of(required(key), key);
}

double JsonObjectReader::number(std::string_view key) const
{
    return numberOf(required(key), key);
}

std::optional<double> JsonObjectReader::optionalNumber(std::string_view key) const
{
    return readOptional(optional(key), key, numberOf);
}

qint64 JsonObjectReader::integer(std::string_view key) const
{
    return integerOf(required(key), key);
}

std::optional<qint64> JsonObjectReader::optionalInteger(std::string_view key) const
{
    return readOptional(optional(key), key, integerOf);
}

bool JsonObjectReader::boolean(std::string_view key) const
{
    return booleanOf(required(key), key);
}

std::optional<bool> JsonObjectReader::optionalBoolean(std::string_view key) const
{
    return readOptional(optional(key), key, booleanOf);
}

QUuid JsonObjectReader::uuid(std::string_view key) const
{
    return uuidOf(required(key), key);
}

std::optional<QUuid> JsonObjectReader::optionalUuid(std::string_view key) const
{
    return readOptional(optional(key), key, uuidOf);
}

std::vector<QString> JsonObjectReader::strings(std::string_view key) const
{
    // Elements have no key, so stringOf gets an empty one and list() supplies the position: a
    // number as the third element of tags is reported under tags[2].
    return list<QString>(key, [](const JsonValue& element) { return stringOf(element, std::string_view()); });
}

JsonValue JsonObjectReader::object(std::string_view key) const
{
    return objectOf(required(key), key);
}

std::optional<JsonValue> JsonObjectReader::optionalObject(std::string_view key) const
{
    return readOptional(optional(key), key, objectOf);
}

JsonValue JsonObjectReader::array(std::string_view key) const
{
    return arrayOf(required(key), key);
}

std::optional<JsonValue> JsonObjectReader::optionalArray(std::string_view key) const
{
    return readOptional(optional(key), key, arrayOf);
}

} // namespace cantomelle
