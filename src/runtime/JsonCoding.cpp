#include "runtime/JsonCoding.h"

#include <cmath>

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

bool isHex(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

} // namespace

JsonDecodingError::JsonDecodingError(Kind kind, QString key, const QString& detail)
    : std::runtime_error(describe(kind, key, detail).toStdString()), m_kind(kind), m_key(std::move(key)),
      m_detail(detail)
{
}

JsonDecodingError JsonDecodingError::nestedIn(const QString& outer) const
{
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
    if (text.size() != 36)
        return std::nullopt;
    for (int i = 0; i < 36; ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? text[i] != QLatin1Char('-') : !isHex(text[i]))
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

JsonObjectReader::JsonObjectReader(const Json& value) : m_object(value)
{
    if (!value.is_object())
        throw JsonDecodingError(JsonDecodingError::Kind::wrongType, QString(), QStringLiteral("expected an object"));
}

bool JsonObjectReader::has(std::string_view key) const
{
    return optional(key) != nullptr;
}

const Json* JsonObjectReader::optional(std::string_view key) const
{
    auto it = m_object.find(key);
    if (it == m_object.end() || it->is_null())
        return nullptr;
    return &*it;
}

const Json& JsonObjectReader::required(std::string_view key) const
{
    if (const Json* v = optional(key))
        return *v;
    throw JsonDecodingError(JsonDecodingError::Kind::missingKey, keyName(key), QString());
}

void JsonObjectReader::wrongType(std::string_view key, const char* expected) const
{
    throw JsonDecodingError(JsonDecodingError::Kind::wrongType, keyName(key),
                            QStringLiteral("expected %1").arg(QLatin1String(expected)));
}

QString JsonObjectReader::string(std::string_view key) const
{
    const Json& v = required(key);
    if (!v.is_string())
        wrongType(key, "a string");
    return toQString(v.get_ref<const std::string&>());
}

std::optional<QString> JsonObjectReader::optionalString(std::string_view key) const
{
    if (!has(key))
        return std::nullopt;
    return string(key);
}

double JsonObjectReader::number(std::string_view key) const
{
    const Json& v = required(key);
    if (!v.is_number())
        wrongType(key, "a number");
    return v.get<double>();
}

std::optional<double> JsonObjectReader::optionalNumber(std::string_view key) const
{
    if (!has(key))
        return std::nullopt;
    return number(key);
}

qint64 JsonObjectReader::integer(std::string_view key) const
{
    const Json& v = required(key);
    if (v.is_number_integer()) {
        if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
            throw JsonDecodingError(JsonDecodingError::Kind::invalidValue, keyName(key),
                                    QStringLiteral("out of range"));
        return v.get<qint64>();
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (std::isfinite(d) && std::trunc(d) == d && std::abs(d) < 9.2e18)
            return qint64(d);
        throw JsonDecodingError(JsonDecodingError::Kind::invalidValue, keyName(key),
                                QStringLiteral("not a whole number"));
    }
    wrongType(key, "an integer");
}

std::optional<qint64> JsonObjectReader::optionalInteger(std::string_view key) const
{
    if (!has(key))
        return std::nullopt;
    return integer(key);
}

bool JsonObjectReader::boolean(std::string_view key) const
{
    const Json& v = required(key);
    if (!v.is_boolean())
        wrongType(key, "a Boolean");
    return v.get<bool>();
}

std::optional<bool> JsonObjectReader::optionalBoolean(std::string_view key) const
{
    if (!has(key))
        return std::nullopt;
    return boolean(key);
}

QUuid JsonObjectReader::uuid(std::string_view key) const
{
    const QString text = string(key);
    if (auto id = parseUuid(text))
        return *id;
    throw JsonDecodingError(JsonDecodingError::Kind::invalidValue, keyName(key), QStringLiteral("not a UUID"));
}

std::optional<QUuid> JsonObjectReader::optionalUuid(std::string_view key) const
{
    if (!has(key))
        return std::nullopt;
    return uuid(key);
}

std::vector<QString> JsonObjectReader::strings(std::string_view key) const
{
    return list<QString>(key, [](const Json& element) {
        if (!element.is_string())
            throw JsonDecodingError(JsonDecodingError::Kind::wrongType, QString(), QStringLiteral("expected a string"));
        return toQString(element.get_ref<const std::string&>());
    });
}

const Json& JsonObjectReader::object(std::string_view key) const
{
    const Json& v = required(key);
    if (!v.is_object())
        wrongType(key, "an object");
    return v;
}

const Json* JsonObjectReader::optionalObject(std::string_view key) const
{
    if (!has(key))
        return nullptr;
    return &object(key);
}

const Json& JsonObjectReader::array(std::string_view key) const
{
    const Json& v = required(key);
    if (!v.is_array())
        wrongType(key, "an array");
    return v;
}

const Json* JsonObjectReader::optionalArray(std::string_view key) const
{
    if (!has(key))
        return nullptr;
    return &array(key);
}

} // namespace cantomelle
